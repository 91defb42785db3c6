// The path index that resolves a scene's references while it is built must find exactly
// what a lookup by path finds, namesakes and odd paths included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/scene/PathIndex.h"
#include "tests/support/HookProbe.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing_support::HookProbe;
using testing_support::TestWorld;

// Two roots "Twin": only the second holds "Deep". Two children "Kid" of Home: only the
// second holds "Toy", which a lookup never reaches (it takes the first "Kid").
constexpr const char* kScene = R"({"objects": [
    {"name": "Twin", "children": [{"name": "Shallow"}]},
    {"name": "Twin", "children": [{"name": "Shallow"}, {"name": "Deep"}]},
    {"name": "Home", "active": false, "children": [
        {"name": "Kid", "children": [{"name": "Shoe"}]},
        {"name": "Kid", "children": [{"name": "Toy"}]},
        {"name": "Hall", "children": [{"name": "Lamp"}]}]},
    {"name": "."}]})";

TEST(PathIndexTest, FindsWhatALookupByPathFinds) {
    TestWorld world{HookProbe::Classes()};
    world.LoadSceneJson("tree", kScene);
    const Scene& scene = world->activeScene();
    const PathIndex index(scene);
    for (const std::string& path : std::vector<std::string>{
             "Twin", "Twin/Shallow", "Twin/Deep", "/Twin/Deep", "Home", "Home/Kid", "Home/Kid/Shoe",
             "Home/Kid/Toy", "Home/Hall/Lamp", "Home//Hall/./Lamp", "Home/Hall/", "Home/Nobody",
             "Nobody", "", "/", ".", "./Home", "Twin/Shallow/x"}) {
        EXPECT_EQ(index.Find(path), scene.FindPath(path)) << path;
    }
    EXPECT_NE(index.Find("Twin/Deep"), nullptr);
    EXPECT_EQ(index.Find("Home/Kid/Toy"), nullptr);
}

}  // namespace
}  // namespace engine
