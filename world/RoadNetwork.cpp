/*
 * Turns the road nodes below an object into a directed graph and answers routing and layout
 * questions from it. Route, NearestOnRoad and Problems each build the graph afresh, so moved or
 * relinked nodes count on the next call. Route projects both ends onto nearby edges, runs Dijkstra
 * from the start's candidates, picks the cheapest way off and then writes points and node names as
 * parallel lists. Distances are taken along the ground, so height never affects a choice.
 */
#include "world/RoadNetwork.h"

#include <algorithm>
#include <limits>
#include <map>
#include <queue>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "world/RoadNode.h"

namespace world {

namespace {
// Two lanes of a street lie about four metres apart: links this much farther than the
// nearest are not where the car stands.
constexpr float kLaneSlack = 1.0f;
// What setting off against the car's heading costs, in metres: a turn in the road.
constexpr float kTurnCost = 30.0f;
// Route points closer together than this, in metres, are merged into one.
constexpr float kSamePoint = 0.3f;

glm::vec2 Flat(glm::vec3 p) {
    return {p.x, p.z};
}

// Where p falls on the segment a-b: the point (at the segment's height) and its fraction.
struct Foot {
    glm::vec3 point{0.0f};
    float t = 0.0f;
    float distance = 0.0f;
};

// With a at x 0, b at x 10 and p at x 4, z 3, t is 40 / 100 = 0.4 and the distance 3. Past either
// end t is clamped, so the foot is that end; a segment without ground length uses a instead of
// dividing by zero.
Foot FootOn(glm::vec3 a, glm::vec3 b, glm::vec3 p) {
    const glm::vec2 ab = Flat(b) - Flat(a);
    const float len2 = glm::dot(ab, ab);
    Foot f;
    f.t = len2 > 0.0f ? std::clamp(glm::dot(Flat(p) - Flat(a), ab) / len2, 0.0f, 1.0f) : 0.0f;
    f.point = a + (b - a) * f.t;
    f.distance = RoadNetwork::GroundDistance(f.point, p);
    return f;
}

// Depth first, a parent before its children; this order sets the node indices in the graph.
void CollectNodes(const engine::GameObject& go, std::vector<const RoadNode*>& out) {
    for (const RoadNode* n : go.GetComponents<RoadNode>())
        out.push_back(n);
    for (const auto& child : go.children())
        CollectNodes(*child, out);
}

const RoadNetwork* FindIn(const engine::GameObject& go) {
    if (auto* n = go.GetComponent<RoadNetwork>()) return n;
    for (const auto& child : go.children())
        if (const RoadNetwork* n = FindIn(*child)) return n;
    return nullptr;
}
}  // namespace

RoadNetwork::Graph RoadNetwork::Build() const {
    Graph g;
    CollectNodes(gameObject(), g.nodes);
    std::map<const engine::GameObject*, int> index;
    for (std::size_t i = 0; i < g.nodes.size(); ++i) {
        // Links name objects, not nodes, so the lookup from link to index goes by object.
        index[&g.nodes[i]->gameObject()] = static_cast<int>(i);
        g.points.push_back(g.nodes[i]->transform().position());
    }
    for (std::size_t i = 0; i < g.nodes.size(); ++i) {
        for (const auto& link : g.nodes[i]->links) {
            const auto it = index.find(link.Get());
            // Drops a link to an object outside the collected nodes and a link from a node to
            // itself.
            if (it == index.end() || it->second == static_cast<int>(i)) continue;
            g.edges.push_back({static_cast<int>(i), it->second});
            if (!g.nodes[i]->oneWay) g.edges.push_back({it->second, static_cast<int>(i)});
        }
    }
    return g;
}

RoadRoute RoadNetwork::Route(glm::vec3 from, glm::vec3 to, glm::vec3 heading) const {
    const Graph g = Build();
    RoadRoute route;
    if (g.edges.empty()) return route;

    // Keeps each edge within kLaneSlack of the nearest: with distances 2.0, 2.8 and 5.9 the limit
    // is 3.0 and the last goes. Both directions of a two-way link tie, so both stay and the
    // heading can choose between them. Pruning must wait until all edges are measured, since best
    // may still fall.
    auto nearEdges = [&](glm::vec3 p) {
        std::vector<std::pair<int, Foot>> near;
        float best = std::numeric_limits<float>::max();
        for (std::size_t e = 0; e < g.edges.size(); ++e) {
            const Foot f = FootOn(g.points[g.edges[e].from], g.points[g.edges[e].to], p);
            best = std::min(best, f.distance);
            near.emplace_back(static_cast<int>(e), f);
        }
        std::erase_if(near, [&](const auto& n) { return n.second.distance > best + kLaneSlack; });
        return near;
    };
    const auto entries = nearEdges(from);
    const auto exits = nearEdges(to);
    const glm::vec2 facing = Flat(heading);
    // Only the sign of the dot product counts, so heading needs no unit length; a zero heading or
    // one square to the edge costs nothing.
    auto againstHeading = [&](const Edge& e) {
        if (glm::dot(facing, facing) <= 0.0f) return 0.0f;
        const glm::vec2 dir = Flat(g.points[e.to]) - Flat(g.points[e.from]);
        return glm::dot(dir, facing) < 0.0f ? kTurnCost : 0.0f;
    };

    // Dijkstra over the nodes; the start reaches the end node of each link it joins.
    const float inf = std::numeric_limits<float>::max();
    std::vector<float> dist(g.nodes.size(), inf);
    // -1 marks a node reached straight from the start; only then does its joinAt entry apply.
    std::vector<int> prev(g.nodes.size(), -1);
    std::vector<glm::vec3> joinAt(g.nodes.size());
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    for (const auto& [e, foot] : entries) {
        const Edge& edge = g.edges[e];
        // A start 3 m off the road and 6 m from the edge's end costs 9, or 39 against the heading.
        const float cost = RoadNetwork::GroundDistance(from, foot.point) +
                           RoadNetwork::GroundDistance(foot.point, g.points[edge.to]) +
                           againstHeading(edge);
        if (cost < dist[edge.to]) {
            dist[edge.to] = cost;
            prev[edge.to] = -1;
            joinAt[edge.to] = foot.point;
            open.emplace(cost, edge.to);
        }
    }
    while (!open.empty()) {
        const auto [d, n] = open.top();
        open.pop();
        // A node is queued again whenever its cost drops, so older, dearer entries are skipped
        // here.
        if (d > dist[n]) continue;
        for (const Edge& e : g.edges) {
            if (e.from != n) continue;
            const float nd = d + RoadNetwork::GroundDistance(g.points[e.from], g.points[e.to]);
            if (nd < dist[e.to]) {
                dist[e.to] = nd;
                // This also replaces a -1 when going through n is cheaper than joining the road
                // directly.
                prev[e.to] = n;
                open.emplace(nd, e.to);
            }
        }
    }

    // The best way off: through a node, or along the very link the start joins.
    float best = inf;
    int lastNode = -1;
    glm::vec3 leaveAt{0.0f}, directJoin{0.0f};
    bool direct = false;
    for (const auto& [e, foot] : exits) {
        const Edge& edge = g.edges[e];
        // Leaving along an edge means first reaching its from node, then driving on to the foot.
        if (dist[edge.from] < inf) {
            const float cost = dist[edge.from] +
                               RoadNetwork::GroundDistance(g.points[edge.from], foot.point) +
                               RoadNetwork::GroundDistance(foot.point, to);
            if (cost < best) {
                best = cost;
                lastNode = edge.from;
                leaveAt = foot.point;
                direct = false;
            }
        }
        for (const auto& [e2, start] : entries) {
            // Both feet must lie on the same edge with the start not past the goal. From t 0.7 to
            // 0.2 this edge is refused, but its reverse, if there is one, sees 0.3 to 0.8 and is
            // accepted.
            if (e2 != e || start.t > foot.t) continue;
            const float cost = RoadNetwork::GroundDistance(from, start.point) +
                               RoadNetwork::GroundDistance(start.point, foot.point) +
                               RoadNetwork::GroundDistance(foot.point, to) + againstHeading(edge);
            // On a tie the direct way wins over one through a node.
            if (cost <= best) {
                best = cost;
                direct = true;
                directJoin = start.point;
                leaveAt = foot.point;
            }
        }
    }
    if (best == inf) return route;

    // A join or a leave that falls on a node is that node.
    auto nodeAt = [&](glm::vec3 p) -> std::string {
        for (std::size_t i = 0; i < g.points.size(); ++i)
            if (RoadNetwork::GroundDistance(g.points[i], p) < kSamePoint)
                return g.nodes[i]->gameObject().name();
        return {};
    };
    // Adds a point unless it falls on the previous one; then the earlier position stays and only a
    // known node name is taken over, keeping both lists equally long.
    auto add = [&](glm::vec3 p, std::string node) {
        if (node.empty()) node = nodeAt(p);
        if (!route.points.empty() &&
            RoadNetwork::GroundDistance(route.points.back(), p) < kSamePoint) {
            if (!node.empty()) route.nodes.back() = node;
            return;
        }
        route.points.push_back(p);
        route.nodes.push_back(node);
    };
    if (direct) {
        add(directJoin, "");
    } else {
        std::vector<int> chain;
        // Walks back from the last node to the one joined from the start, whose prev is -1, hence
        // the reversal.
        for (int n = lastNode; n >= 0; n = prev[n])
            chain.push_back(n);
        std::reverse(chain.begin(), chain.end());
        add(joinAt[chain.front()], "");
        for (int n : chain)
            add(g.points[n], g.nodes[n]->gameObject().name());
    }
    add(leaveAt, "");
    // The goal itself is no node, even where it stands on one.
    if (RoadNetwork::GroundDistance(route.points.back(), to) < kSamePoint) {
        route.points.back() = to;
    } else {
        route.points.push_back(to);
        route.nodes.emplace_back();
    }
    route.found = true;
    // The winning cost, including the stretches off the road at both ends and kTurnCost where it
    // was charged.
    route.length = best;
    return route;
}

// The result takes its height from the link, not from p; between equally near edges the first one
// built wins.
glm::vec3 RoadNetwork::NearestOnRoad(glm::vec3 p) const {
    const Graph g = Build();
    glm::vec3 best = p;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Edge& e : g.edges) {
        const Foot f = FootOn(g.points[e.from], g.points[e.to], p);
        if (f.distance < bestDistance) {
            bestDistance = f.distance;
            best = f.point;
        }
    }
    return best;
}

std::vector<std::string> RoadNetwork::Problems() const {
    std::vector<std::string> out;
    const Graph g = Build();
    // Counts come from the built graph, so dropped links do not count. A two-way link adds one in
    // and one out at both its ends, so a node with only one kind has one-way links alone.
    std::vector<int> in(g.nodes.size(), 0), outgoing(g.nodes.size(), 0);
    for (const Edge& e : g.edges) {
        ++outgoing[e.from];
        ++in[e.to];
    }
    for (std::size_t i = 0; i < g.nodes.size(); ++i) {
        const engine::GameObject& go = g.nodes[i]->gameObject();
        for (const auto& link : g.nodes[i]->links)
            if (link && !link->GetComponent<RoadNode>())
                out.push_back(go.Path() + ": links to " + link->Path() +
                              ", which is no world::RoadNode");
        if (in[i] == 0 && outgoing[i] == 0)
            out.push_back(go.Path() + ": a road node with no link");
        else if (in[i] == 0)
            out.push_back(go.Path() + ": no road leads to this node");
        else if (outgoing[i] == 0)
            out.push_back(go.Path() + ": no road leads on from this node");
    }
    return out;
}

// Reads the nodes' own links rather than the graph, which would also hold the reverse of each
// two-way link.
std::vector<RoadLink> RoadNetwork::Links() const {
    std::vector<RoadLink> out;
    std::vector<const RoadNode*> nodes;
    CollectNodes(gameObject(), nodes);
    for (const RoadNode* n : nodes)
        for (const auto& link : n->links)
            if (link && link->GetComponent<RoadNode>())
                out.push_back({n->gameObject().name(), link->name(), n->transform().position(),
                               link->transform().position()});
    return out;
}

// Points (0, 5, 0) and (3, 0, 4) are 5 apart: the height difference is ignored.
float RoadNetwork::GroundDistance(glm::vec3 a, glm::vec3 b) {
    return glm::distance(Flat(a), Flat(b));
}

const RoadNetwork* RoadNetwork::Find(const engine::World& world) {
    for (const auto& root : world.activeScene().roots())
        if (const RoadNetwork* n = FindIn(*root)) return n;
    return nullptr;
}

}  // namespace world
