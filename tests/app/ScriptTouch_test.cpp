// The runner's `touch` on an object with a 2D collider puts a finger on the shape's centre
// on the screen: the object's components get OnMouseDown, unless what lies nearer there (a
// copy over it, a 3D collider) takes the touch. Without a camera it is touched straight on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runner/ScriptParser.h"
#include "app/runner/ScriptRunner.h"
#include "engine/core/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "tests/engine/physics2d/Physics2DProbe.h"
#include "tests/support/HookProbe.h"
#include "tests/support/TestWorld.h"

namespace runner {
namespace {

using physics2d_test::AddBox;
using physics2d_test::Flat;
using testing_support::HookProbe;
using testing_support::TestWorld;

bool RunScript(TestWorld& world, const std::string& text) {
    const ParseResult parsed = ScriptParser::Parse(text, "touch.txt");
    EXPECT_TRUE(parsed.Ok()) << ::testing::PrintToString(parsed.errors);
    ScriptRunner runner(world.world(), "touch.txt", 0.02);
    const bool ok = runner.Run(parsed.commands);
    EXPECT_EQ(runner.failure(), "");
    return ok;
}

std::vector<std::string> Touches() {
    std::vector<std::string> out;
    for (const std::string& e : HookProbe::TakeEvents())
        if (e.ends_with(":OnMouseDown")) out.push_back(e.substr(0, e.find(':')));
    return out;
}

engine::GameObject& Copy(engine::World& world, const std::string& name, glm::vec3 at,
                         glm::vec2 size) {
    engine::GameObject& go = Flat(world, name, at);
    AddBox(go, size);
    go.AddComponent<HookProbe>();
    return go;
}

TEST(ScriptTouchTest, ATouchOnAFlatColliderCallsOnMouseDown) {
    struct Case {
        std::string name;
        bool camera;
        bool coverIt;       // a newer copy lies over the target's centre
        bool solidInFront;  // a 3D collider between the camera and the target
        std::string touched;
    };
    for (const Case& c : std::vector<Case>{
             {"alone", true, false, false, "Target"},
             {"under a newer copy", true, true, false, "Cover"},
             {"behind a 3D collider", true, false, true, "Solid"},
             {"no camera: straight on", false, true, false, "Target"},
         }) {
        SCOPED_TRACE(c.name);
        TestWorld world(HookProbe::Classes());
        HookProbe::TakeEvents();
        if (c.camera) Flat(world.world(), "Camera", {0, 0, -10}).AddComponent<engine::Camera>();
        Copy(world.world(), "Target", {1, 1, 0}, {1, 1});
        if (c.coverIt) Copy(world.world(), "Cover", {1.2f, 1, 0}, {0.5f, 0.5f});
        if (c.solidInFront) {
            engine::GameObject& solid = Flat(world.world(), "Solid", {1, 1, -3});
            solid.AddComponent<engine::BoxCollider>();
            solid.AddComponent<HookProbe>();
        }
        world.Frames(1);
        HookProbe::TakeEvents();
        ASSERT_TRUE(RunScript(world, "touch Target\nframes 1\n"));
        EXPECT_EQ(Touches(), std::vector<std::string>{c.touched});
    }
}

}  // namespace
}  // namespace runner
