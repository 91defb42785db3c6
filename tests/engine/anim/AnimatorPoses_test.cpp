// Controller layers that follow an integer parameter, and the poses their states move a
// child to (a door's leaf swinging open over its time); bad pose assets are refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorAsset.h"
#include "engine/core/GameObject.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

// A door asset ties an integer parameter to two states and gives each state a pose for the child
// "Leaf". The first test runs that asset in a world: setting the parameter changes the state, and
// the pose then moves the child over the following frames. The second test hands broken texts
// straight to AnimatorAsset::Parse and needs no world, since a refusal is an empty asset plus an
// error text.
constexpr const char* kDoor = R"({
  "layers": [{"layer": 0, "default": "Closed", "states": ["Closed", "Open"],
              "parameter": "door", "values": {"0": "Closed", "1": "Open"}}],
  "poses": [
    {"state": "Closed", "child": "Leaf", "position": [0, 1, 0], "rotation": [0, 0, 0], "seconds": 1},
    {"state": "Open", "child": "Leaf", "position": [0, 3, 0], "rotation": [0, 90, 0], "seconds": 1}
  ]
})";

TEST(AnimatorPosesTest, TheParameterSwitchesTheStateAndItsPoseMovesTheChildOverItsTime) {
    testing_support::TempAssets assets;
    assets.Write("animators/door.json", kDoor);
    testing_support::TestWorld w;
    w->scenes().SetAssets(assets.files());
    w.LoadSceneJson("s", R"({"objects": [{"name": "Door", "components": [
        {"type": "engine::Animator", "fields": {"controller": "door"}}],
        "children": [{"name": "Leaf", "position": [0, 1, 0]}]}]})");
    // The animator sits on the door while the pose names its child, so the test watches the leaf's
    // local transform, not the door's.
    Animator& a = *w.Object("Door").GetComponent<Animator>();
    Transform& leaf = w.Object("Door/Leaf").transform();
    // The leaf starts at the closed height, so settling into the default state must not shift it.
    w.Frames(2);
    EXPECT_EQ(a.CurrentState(), "Closed");
    EXPECT_NEAR(leaf.localPosition.y, 1.0f, 1e-5f);

    a.SetInteger("door", 1);
    // The state follows the parameter as frames run, so one frame is given before it is read.
    w.Frames(1);
    EXPECT_EQ(a.CurrentState(), "Open");
    // Half of the one-second move from 1 to 3 is about 2; the wide bounds leave room for the extra
    // frame already run.
    w.RunFor(0.5);
    EXPECT_GT(leaf.localPosition.y, 1.5f);
    EXPECT_LT(leaf.localPosition.y, 2.5f);
    // Brings the total past 1.1 s, beyond the pose's one second, so the leaf must rest on its
    // target and not overshoot.
    w.RunFor(0.6);
    EXPECT_NEAR(leaf.localPosition.y, 3.0f, 1e-5f);
    EXPECT_NEAR(leaf.localEulerAngles().y, 90.0f, 0.05f);

    // Closing half-way sets out from where the leaf is, not from the open pose.
    a.SetInteger("door", 0);
    w.RunFor(0.3);
    a.SetInteger("door", 1);
    w.Frames(1);
    // Read one frame after turning back. A leaf that jumped to the open pose would already stand
    // at 3.
    const float turnedBack = leaf.localPosition.y;
    EXPECT_LT(turnedBack, 3.0f);
    // The interrupted move gets a full new second, so 1.1 s is enough to arrive from wherever it
    // turned.
    w.RunFor(1.1);
    EXPECT_NEAR(leaf.localPosition.y, 3.0f, 1e-5f);
    // A value the layer does not list leaves the state.
    a.SetInteger("door", 7);
    w.Frames(2);
    EXPECT_EQ(a.CurrentState(), "Open");
}

TEST(AnimatorPosesTest, BadParameterLayersAndPosesRefuseTheAsset) {
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    };
    // Each text breaks one rule and is otherwise well formed, so the message can be matched to its
    // cause. For instance, 99999999999 is a whole number but lies above 2147483647, the largest
    // 32-bit int.
    const Case cases[] = {
        {"values without parameter",
         R"({"layers": [{"layer": 0, "states": ["A"], "values": {"0": "A"}}]})", "go together"},
        {"value not an integer",
         R"({"layers": [{"layer": 0, "states": ["A"], "parameter": "p", "values": {"x": "A"}}]})",
         "expected an integer value"},
        {"value past int",
         R"({"layers": [{"layer": 0, "states": ["A"], "parameter": "p",
              "values": {"99999999999": "A"}}]})",
         "expected an integer value"},
        {"value to no state",
         R"({"layers": [{"layer": 0, "states": ["A"], "parameter": "p", "values": {"1": "B"}}]})",
         "\"B\" is not one of the layer's states"},
        {"pose of no state",
         R"({"layers": [{"layer": 0, "states": ["A"]}],
             "poses": [{"state": "B", "child": "L", "position": [0, 0, 0]}]})",
         "is on no layer"},
        {"pose moves nothing",
         R"({"layers": [{"layer": 0, "states": ["A"]}], "poses": [{"state": "A", "child": "L"}]})",
         "a position or a rotation"},
        {"pose without child",
         R"({"layers": [{"layer": 0, "states": ["A"]}],
             "poses": [{"state": "A", "rotation": [0, 1, 0]}]})",
         "missing \"child\""},
        {"short vector",
         R"({"layers": [{"layer": 0, "states": ["A"]}],
             "poses": [{"state": "A", "child": "L", "position": [0, 1]}]})",
         "expected three numbers"},
        {"negative seconds",
         R"({"layers": [{"layer": 0, "states": ["A"]}],
             "poses": [{"state": "A", "child": "L", "position": [0, 1, 0], "seconds": -1}]})",
         "expected seconds"},
        {"poses not a list", R"({"layers": [], "poses": {}})", "expected a list of poses"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const AnimatorAssetResult r = AnimatorAsset::Parse(k.text, "animators/door.json");
        EXPECT_FALSE(r.asset);
        EXPECT_THAT(r.error, testing::HasSubstr(k.message));
    }
}

}  // namespace
}  // namespace engine
