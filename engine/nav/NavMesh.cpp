/*
 * Wraps a Detour mesh with a query object for points and paths and a crowd that moves agents. The
 * constructor sets up all of it or throws, so the other methods use query_ and crowd_ without
 * checking them. Positions given by callers are first snapped to a polygon through NearestPoly,
 * with the crowd's filter 0, so paths, agents and targets agree on what is walkable. An agent is a
 * crowd slot number: AddAgent hands it out, RequestMove gives it a target, Step advances it and
 * State reads it back.
 */
#include "engine/nav/NavMesh.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <stdexcept>

namespace engine {

namespace {
// Crowd agents are found within this of their own radius; the largest radius it serves.
constexpr float kMaxAgentRadius = 2.0f;

dtCrowdAgentParams DetourParams(const NavMesh::AgentParams& p) {
    dtCrowdAgentParams d{};
    d.radius = p.radius;
    d.height = p.height;
    d.maxAcceleration = p.maxAcceleration;
    d.maxSpeed = p.maxSpeed;
    // Both ranges grow with the agent: a radius of 0.5 looks 6 units around for neighbours and 15
    // ahead to shorten its path.
    d.collisionQueryRange = p.radius * 12.0f;
    d.pathOptimizationRange = p.radius * 30.0f;
    d.separationWeight = 2.0f;
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Must name the slot that the NavMesh constructor fills with its avoidance settings.
    d.obstacleAvoidanceType = 3;
    d.queryFilterType = 0;
    return d;
}

glm::vec3 Vec(const float* v) {
    return {v[0], v[1], v[2]};
}

// The polygon nearest to p within reach, and the point of it nearest to p; 0 for none.
dtPolyRef NearestPoly(const dtNavMeshQuery& query, const dtQueryFilter* filter, const glm::vec3& p,
                      const glm::vec3& reach, glm::vec3& out) {
    dtPolyRef ref = 0;
    float nearest[3];
    // Half extents: the default reach of 2, 4, 2 searches a box 4 wide, 8 high and 4 deep around
    // p.
    const float half[3] = {reach.x, reach.y, reach.z};
    const float pos[3] = {p.x, p.y, p.z};
    // Finding nothing in the box is not a failure to Detour; ref just stays 0, and out is then
    // left untouched.
    if (dtStatusFailed(query.findNearestPoly(pos, half, filter, &ref, nearest))) return 0;
    if (ref) out = Vec(nearest);
    return ref;
}
}  // namespace

NavMesh::NavMesh(DetourMeshPtr mesh, int maxAgents) : mesh_(std::move(mesh)) {
    query_ = dtAllocNavMeshQuery();
    crowd_ = dtAllocCrowd();
    // The null tests come first, so short-circuiting keeps init from being called on a null
    // pointer.
    if (!mesh_ || !query_ || !crowd_ || dtStatusFailed(query_->init(mesh_.get(), 2048)) ||
        !crowd_->init(maxAgents, kMaxAgentRadius, mesh_.get())) {
        // The destructor does not run when a constructor throws, so these two are freed by hand;
        // mesh_ is a finished member and cleans up after itself.
        dtFreeCrowd(crowd_);
        dtFreeNavMeshQuery(query_);
        throw std::runtime_error("the navigation mesh's query or crowd could not be made");
    }
    // The high-quality avoidance set of Detour's own demo, slot 3.
    dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
    // Fields not set here keep the values copied from slot 0.
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 7;
    avoid.adaptiveRings = 3;
    avoid.adaptiveDepth = 3;
    crowd_->setObstacleAvoidanceParams(3, &avoid);
}

NavMesh::~NavMesh() {
    // The query and the crowd both point into the mesh. They go first, while mesh_, destroyed
    // after this body, still exists.
    dtFreeCrowd(crowd_);
    dtFreeNavMeshQuery(query_);
}

bool NavMesh::NearestPoint(const glm::vec3& p, glm::vec3& out, const glm::vec3& reach) const {
    return NearestPoly(*query_, crowd_->getFilter(0), p, reach, out) != 0;
}

std::vector<glm::vec3> NavMesh::FindPath(const glm::vec3& from, const glm::vec3& to,
                                         bool* partial) const {
    // Walks across the whole town stay far below this many polygons.
    constexpr int kMaxPolys = 512;
    // Set before any early return, so an empty result never leaves a stale true behind.
    if (partial) *partial = false;
    const dtQueryFilter* filter = crowd_->getFilter(0);
    glm::vec3 start, end;
    const dtPolyRef startRef = NearestPoly(*query_, filter, from, kReach, start);
    const dtPolyRef endRef = NearestPoly(*query_, filter, to, kReach, end);
    if (!startRef || !endRef) return {};
    std::vector<dtPolyRef> polys(kMaxPolys);
    int polyCount = 0;
    const dtStatus status = query_->findPath(startRef, endRef, &start.x, &end.x, filter,
                                             polys.data(), &polyCount, kMaxPolys);
    if (dtStatusFailed(status) || polyCount == 0) return {};
    // A path that ends short stops at the polygon nearest the target: end on it.
    glm::vec3 last = end;
    // A route longer than kMaxPolys is cut off by the buffer, ends on some other polygon and so
    // counts as partial too.
    if (polys[static_cast<std::size_t>(polyCount - 1)] != endRef) {
        if (partial) *partial = true;
        query_->closestPointOnPoly(polys[static_cast<std::size_t>(polyCount - 1)], &end.x, &last.x,
                                   nullptr);
    }
    std::vector<float> corners(kMaxPolys * 3);
    int cornerCount = 0;
    // Pulls the chain of polygons tight into its corner points, each three floats in the buffer.
    if (dtStatusFailed(query_->findStraightPath(&start.x, &last.x, polys.data(), polyCount,
                                                corners.data(), nullptr, nullptr, &cornerCount,
                                                kMaxPolys)))
        return {};
    std::vector<glm::vec3> path;
    path.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
        path.push_back(Vec(&corners[static_cast<std::size_t>(i) * 3]));
    return path;
}

int NavMesh::polygonCount() const {
    int n = 0;
    const dtNavMesh& m = *mesh_;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* tile = m.getTile(i);
        // Tile slots are allocated up front; one without a header holds no tile.
        if (tile && tile->header) n += tile->header->polyCount;
    }
    return n;
}

std::vector<glm::vec3> NavMesh::Triangles(float lift) const {
    std::vector<glm::vec3> out;
    const dtNavMesh& m = *mesh_;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* tile = m.getTile(i);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // An off-mesh connection is a link between two points and has no surface to draw.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& pd = tile->detailMeshes[p];
            for (int t = 0; t < pd.triCount; ++t) {
                // Four bytes per detail triangle: three vertex indices, then flags that are not
                // needed here.
                const unsigned char* tri = &tile->detailTris[(pd.triBase + t) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Indices below vertCount are the polygon's own corners and the rest are extra
                    // detail vertices. In a polygon of 4 corners, index 2 is its third corner and
                    // index 5 is detail vertex vertBase + 1.
                    const float* v =
                        tri[k] < poly.vertCount
                            ? &tile->verts[poly.verts[tri[k]] * 3]
                            : &tile->detailVerts[(pd.vertBase + tri[k] - poly.vertCount) * 3];
                    out.push_back(Vec(v) + glm::vec3(0.0f, lift, 0.0f));
                }
            }
        }
    }
    return out;
}

std::vector<glm::vec3> NavMesh::Outlines(float lift) const {
    std::vector<glm::vec3> out;
    const dtNavMesh& m = *mesh_;
    const glm::vec3 up(0.0f, lift, 0.0f);
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* tile = m.getTile(i);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            for (int k = 0; k < poly.vertCount; ++k) {
                out.push_back(Vec(&tile->verts[poly.verts[k] * 3]) + up);
                // The modulo closes the loop from the last corner to the first. An edge between
                // two polygons comes out twice, once from each.
                out.push_back(Vec(&tile->verts[poly.verts[(k + 1) % poly.vertCount] * 3]) + up);
            }
        }
    }
    return out;
}

int NavMesh::AddAgent(const glm::vec3& pos, const AgentParams& params) {
    glm::vec3 on;
    // The agent starts at the snapped point, not at pos itself.
    if (!NearestPoint(pos, on)) return -1;
    const float p[3] = {on.x, on.y, on.z};
    const dtCrowdAgentParams d = DetourParams(params);
    return crowd_->addAgent(p, &d);
}

void NavMesh::RemoveAgent(int agent) {
    // Lets the -1 of a failed AddAgent be passed in harmlessly.
    if (agent >= 0) crowd_->removeAgent(agent);
}

void NavMesh::SetParams(int agent, const AgentParams& params) {
    // Replaces the whole set, including the ranges derived from the radius.
    const dtCrowdAgentParams d = DetourParams(params);
    crowd_->updateAgentParameters(agent, &d);
}

bool NavMesh::RequestMove(int agent, const glm::vec3& target) {
    glm::vec3 on;
    const dtPolyRef ref = NearestPoly(*query_, crowd_->getFilter(0), target, kReach, on);
    const float pos[3] = {on.x, on.y, on.z};
    // With no polygon in reach the crowd is not asked, and an earlier target stands. True means
    // the request was accepted, not that a path exists; State reports it as pending until one is
    // found.
    return ref && crowd_->requestMoveTarget(agent, ref, pos);
}

void NavMesh::ResetMove(int agent) {
    crowd_->resetMoveTarget(agent);
}

void NavMesh::Halt(int agent) {
    crowd_->resetMoveTarget(agent);
    // Dropping the target alone would let the agent slow down under its acceleration limit, so its
    // current, adjusted and desired velocities are zeroed as well.
    if (dtCrowdAgent* a = crowd_->getEditableAgent(agent)) {
        for (float* v : {a->vel, a->nvel, a->dvel})
            v[0] = v[1] = v[2] = 0.0f;
    }
}

NavMesh::AgentState NavMesh::State(int agent) const {
    AgentState s;
    const dtCrowdAgent* a = crowd_->getAgent(agent);
    // A free slot gives the default state, with everything zero and false.
    if (!a || !a->active) return s;
    s.position = Vec(a->npos);
    s.velocity = Vec(a->vel);
    s.pending = a->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    s.moving = a->targetState == DT_CROWDAGENT_TARGET_VALID;
    s.partial = a->partial;
    // While a path is pending, remaining is still 0, so look at pending before taking 0 as
    // arrival.
    if (!s.moving) return s;
    s.pathEnd = Vec(a->corridor.getTarget());
    glm::vec3 from = s.position;
    // The crowd keeps only the next few corners. With corners 3 and then 4 units on, neither the
    // end, and the target 10 past the last, remaining is 3 + 4 + 10 = 17. That last leg is a
    // straight line, so the true walk may be longer.
    float d = 0.0f;
    bool reachedEnd = false;
    for (int i = 0; i < a->ncorners; ++i) {
        const glm::vec3 c = Vec(&a->cornerVerts[i * 3]);
        d += glm::distance(from, c);
        from = c;
        if (a->cornerFlags[i] & DT_STRAIGHTPATH_END) reachedEnd = true;
    }
    if (!reachedEnd) d += glm::distance(from, s.pathEnd);
    s.remaining = d;
    return s;
}

void NavMesh::Step(float dt) {
    crowd_->update(dt, nullptr);
}

}  // namespace engine
