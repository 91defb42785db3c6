// The roads a car drives itself on: the shortest way, one-way links, joining and leaving
// mid-link, roads that do not meet, and the faults a designer is told about.
#include "world/RoadNetwork.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "tests/support/TestWorld.h"

namespace {

// A node's JSON: name, position and links ("" for none).
std::string Node(const std::string& name, glm::vec2 xz, const std::string& links,
                 bool oneWay = false) {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(xz.x) + ", 0, " +
           std::to_string(xz.y) + R"(], "components": [{"type": "world::RoadNode", "fields": {)" +
           R"("links": [)" + links + R"(], "oneWay": )" + (oneWay ? "true" : "false") + "}}]}";
}

std::string Roads(const std::string& nodes) {
    return R"({"objects": [{"name": "Roads", "components": [{"type": "world::RoadNetwork"}],
               "children": [)" +
           nodes + R"(]}, {"name": "Lamp"}]})";
}

// A triangle: A (0, 0), B (0, 30), C (30, 30).
const std::string kTriangle =
    Roads(Node("A", {0, 0}, R"("Roads/B", "Roads/C")") + "," + Node("B", {0, 30}, R"("Roads/C")") +
          "," + Node("C", {30, 30}, ""));

struct RouteCase {
    std::string name;
    std::string scene;
    glm::vec3 from, to;
    bool found = true;
    // The nodes passed, in order, and the route's length (0: not checked).
    std::vector<std::string> nodes{};
    float length = 0.0f;
};

class RouteTest : public testing::TestWithParam<RouteCase> {};

std::vector<std::string> NamedNodes(const world::RoadRoute& r) {
    std::vector<std::string> out;
    for (const auto& n : r.nodes)
        if (!n.empty()) out.push_back(n);
    return out;
}

TEST_P(RouteTest, FindsTheWay) {
    const RouteCase& c = GetParam();
    testing_support::TestWorld tw;
    tw.LoadSceneJson("s", c.scene);
    const world::RoadNetwork* roads = world::RoadNetwork::Find(tw.world());
    ASSERT_NE(roads, nullptr);
    const world::RoadRoute r = roads->Route(c.from, c.to);
    ASSERT_EQ(r.found, c.found);
    if (!c.found) {
        EXPECT_TRUE(r.points.empty());
        return;
    }
    EXPECT_EQ(NamedNodes(r), c.nodes);
    ASSERT_FALSE(r.points.empty());
    EXPECT_EQ(r.points.back(), c.to);
    if (c.length > 0.0f) {
        EXPECT_NEAR(r.length, c.length, 0.1f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Roads, RouteTest,
    testing::Values(
        // The diagonal A-C is shorter than by B.
        RouteCase{"Shortest", kTriangle, {0, 0, -2}, {32, 0, 30}, true, {"A", "C"}, 2 + 42.43f + 2},
        // Joined in the middle of A-B, left in the middle of B-C.
        RouteCase{"MidLink", kTriangle, {1, 0, 15}, {15, 0, 31}, true, {"B"}, 1 + 15 + 15 + 1},
        // Along one link only: no node passed.
        RouteCase{"OneLink", kTriangle, {-1, 0, 5}, {1, 0, 20}, true, {}, 1 + 15 + 1},
        // A one-way ring A→B→C→A: from A to C the long way round.
        RouteCase{"OneWay",
                  Roads(Node("A", {0, 0}, R"("Roads/B")", true) + "," +
                        Node("B", {0, 30}, R"("Roads/C")", true) + "," +
                        Node("C", {30, 30}, R"("Roads/A")", true)),
                  {0, 0, 0},
                  {30, 0, 30},
                  true,
                  {"A", "B", "C"},
                  60},
        // Two roads that never meet.
        RouteCase{"Unreachable",
                  Roads(Node("A", {0, 0}, R"("Roads/B")") + "," + Node("B", {0, 30}, "") + "," +
                        Node("C", {50, 0}, R"("Roads/D")") + "," + Node("D", {50, 30}, "")),
                  {0, 0, 5},
                  {50, 0, 20},
                  false},
        // Against a one-way lane: the lane's end is not reached from its start backwards.
        RouteCase{"AgainstOneWay",
                  Roads(Node("A", {0, 0}, R"("Roads/B")", true) + "," + Node("B", {0, 30}, "")),
                  {0, 0, 25},
                  {0, 0, 5},
                  false},
        RouteCase{"NoLinks", Roads(Node("A", {0, 0}, "")), {0, 0, 0}, {5, 0, 5}, false}),
    [](const testing::TestParamInfo<RouteCase>& p) { return p.param.name; });

TEST(RoadNetworkTest, TheNearestPointOfTheRoads) {
    testing_support::TestWorld tw;
    tw.LoadSceneJson("s", kTriangle);
    const world::RoadNetwork* roads = world::RoadNetwork::Find(tw.world());
    ASSERT_NE(roads, nullptr);
    const glm::vec3 p = roads->NearestOnRoad({-3, 0, 12});
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, 12.0f, 1e-4f);
}

TEST(RoadNetworkTest, NamesTheFaultsOfALayout) {
    testing_support::TestWorld tw;
    tw.LoadSceneJson(
        "s", Roads(Node("A", {0, 0}, R"("Roads/B")", true) + "," + Node("B", {0, 30}, "", true) +
                   "," + Node("Lost", {9, 9}, "") + "," + Node("C", {5, 5}, R"("Lamp")")));
    const std::vector<std::string> problems = world::RoadNetwork::Find(tw.world())->Problems();
    const std::vector<std::string> expected{
        "Roads/A: no road leads to this node",
        "Roads/B: no road leads on from this node",
        "Roads/Lost: a road node with no link",
        "Roads/C: links to Lamp, which is no world::RoadNode",
        "Roads/C: a road node with no link",
    };
    EXPECT_EQ(problems, expected);
}

TEST(RoadNetworkTest, ASceneWithoutRoadsHasNone) {
    testing_support::TestWorld tw;
    tw.LoadSceneJson("s", R"({"objects": [{"name": "Lamp"}]})");
    EXPECT_EQ(world::RoadNetwork::Find(tw.world()), nullptr);
}

}  // namespace
