// homeday check's look at the roads: a link through a solid object is named, a link past
// one by more than the car's half width, through a trigger or through a door that an
// animation moves is not, and a layout fault of the network comes with the file's name.
#include "app/runner/RoadCheck.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestWorld.h"

namespace {

// A: (0, 0) to B (0, 20), and C (10, 0) to D (10, 20), one-way; E has no link.
constexpr const char* kScene = R"({"objects": [
  {"name": "Roads", "components": [{"type": "world::RoadNetwork"}], "children": [
    {"name": "A", "position": [0, 0, 0],
     "components": [{"type": "world::RoadNode", "fields": {"links": ["Roads/B"]}}]},
    {"name": "B", "position": [0, 0, 20], "components": [{"type": "world::RoadNode"}]},
    {"name": "C", "position": [10, 0, 0],
     "components": [{"type": "world::RoadNode", "fields": {"links": ["Roads/D"]}}]},
    {"name": "D", "position": [10, 0, 20], "components": [{"type": "world::RoadNode"}]},
    {"name": "E", "position": [30, 0, 0], "components": [{"type": "world::RoadNode"}]}]},
  {"name": "Post", "position": [0.5, 1, 10], "scale": [0.2, 2, 0.2],
   "components": [{"type": "engine::BoxCollider"}]},
  {"name": "Lamp", "position": [11.2, 1, 5], "scale": [0.2, 2, 0.2],
   "components": [{"type": "engine::BoxCollider"}]},
  {"name": "Sensor", "position": [10, 1, 8], "components": [
    {"type": "engine::BoxCollider", "fields": {"size": [4, 2, 1], "isTrigger": true}}]},
  {"name": "Gate", "components": [{"type": "engine::Animator"}], "children": [
    {"name": "Panel", "position": [10, 1, 15], "scale": [4, 2, 0.2],
     "components": [{"type": "engine::BoxCollider"}]}]}]})";

TEST(RoadCheckTest, NamesALinkThatRunsIntoSomethingSolid) {
    testing_support::TestWorld tw;
    tw.LoadSceneJson("s", kScene);
    const std::vector<std::string> found = runner::RoadCheck::Check(tw->activeScene(), "s.json");
    const std::vector<std::string> expected{
        "s.json: Roads: world::RoadNetwork: Roads/E: a road node with no link",
        "s.json: Roads: world::RoadNetwork: the link A to B runs into Post, off the road",
    };
    EXPECT_EQ(found, expected);
}

}  // namespace
