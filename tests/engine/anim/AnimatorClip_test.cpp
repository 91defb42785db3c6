// Animator states that play clips: poses on children by path, cross-fade weights, layers
// over layers, clips that end in a next state, parameter transitions, a track whose child
// is missing, and the reader's refusals of bad clips.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorAsset.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TempAssets;
using testing_support::TestWorld;

// LeftArm's x: 0 in Left, 10 in Right; Wave (layer 5) lifts it to y 2 and then hands back.
// Frames are 0.02 s long.
constexpr const char* kRig = R"({"layers": [
  {"layer": 0, "default": "Left", "states": [
    {"name": "Left", "clip": {"length": 1, "loop": true, "tracks": [
      {"path": "LeftArm", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}]}]}},
    {"name": "Right", "clip": {"length": 2, "tracks": [
      {"path": "LeftArm", "property": "position", "keys": [{"time": 0, "value": [10, 0, 0]}]}]}},
    {"name": "Glow", "clip": {"length": 1, "loop": true, "tracks": [
      {"path": "LeftArm", "property": "position", "keys": [
        {"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [4, 0, 0]}]},
      {"path": "Tail", "property": "rotation", "keys": [{"time": 0, "value": [0, 90, 0]}]},
      {"path": "Tail", "property": "scale", "keys": [{"time": 0, "value": [2, 2, 2]}]},
      {"path": "Body/Head", "property": "color", "keys": [
        {"time": 0, "value": [1, 0, 0, 1]}, {"time": 1, "value": [0, 0, 1, 1]}]}]}},
    "Still"
  ], "transitions": [
    {"from": "Left", "to": "Right", "parameter": "Speed", "greater": 0.5, "fade": 0.2},
    {"to": "Left", "parameter": "Stop", "equals": true, "fade": 0.2}
  ]},
  {"layer": 5, "default": "Empty", "states": ["Empty",
    {"name": "Wave", "next": "Empty", "nextFade": 0.2, "clip": {"length": 0.5, "tracks": [
      {"path": "LeftArm", "property": "position", "keys": [{"time": 0, "value": [0, 2, 0]}]}]}}
  ]}
]})";

// LeftArm rests at (-1, 1, 0), a position none of the rig's clips uses, so the rest pose can be
// told from an animated one. Hero has no Tail, which leaves two of Glow's tracks without a target.
constexpr const char* kScene = R"({"objects": [{"name": "Hero", "components": [
    {"type": "engine::Animator", "fields": {"controller": "rig"}}],
  "children": [
    {"name": "LeftArm", "position": [-1, 1, 0]},
    {"name": "Body", "children": [{"name": "Head", "components": [
      {"type": "engine::MeshRenderer", "fields": {"mesh": "Sphere", "color": [1, 1, 1, 1]}}]}]}
  ]}]})";

class AnimatorClipTest : public testing::Test {
  protected:
    // The controller "rig" is read from animators/rig.json when the scene loads, so the file and
    // the assets have to be in place first.
    AnimatorClipTest() {
        assets.Write("animators/rig.json", kRig);
        world->scenes().SetAssets(assets.files());
        world.LoadSceneJson("s", kScene);
    }
    Animator& animator() { return *world.Object("Hero").GetComponent<Animator>(); }
    glm::vec3 arm() { return world.Object("Hero/LeftArm").transform().localPosition; }
    // Game time, so a test can work out the expected pose from the time that really passed instead
    // of from a frame count.
    double now() { return world->time().time(); }

    // Comes before world so that it is destroyed after it.
    TempAssets assets;
    TestWorld world;
};

TEST_F(AnimatorClipTest, ACrossFadeBlendsTheOutgoingPoseIntoTheIncomingOne) {
    // One frame lets Left replace the rest pose, moving x from -1 to 0, the value the fade starts
    // from.
    world.Frames(1);
    EXPECT_NEAR(arm().x, 0.0f, 1e-5f);
    const double start = now();
    // Left holds the arm at 0 and Right at 10 throughout, so during the fade x is simply ten times
    // the weight.
    animator().CrossFadeInFixedTime("Right", 1.0f, 0);
    // Weight = the share of the fade gone by when the frame's pose is made.
    for (int frames : {1, 11, 13, 24}) {  // 1, 12, 25 and 49 frames into the 50
        // The counts add up: 1, then 12, 25 and 49. After 12 frames 0.24 s have gone by, the
        // weight is 0.24 and x is 2.4.
        world.Frames(frames);
        const double w = (now() - start) / 1.0;
        SCOPED_TRACE(w);
        EXPECT_NEAR(arm().x, 10.0 * w, 1e-4);
        EXPECT_TRUE(animator().IsInTransition(0));
    }
    // The 50th frame completes the second. The state must leave its transition in this very frame,
    // not in the one after.
    world.Frames(1);
    EXPECT_NEAR(arm().x, 10.0f, 1e-5f) << "the fade has ended";
    EXPECT_FALSE(animator().IsInTransition(0));
    // CrossFade's duration is a share of the target's clip length (Left: 1 s).
    animator().CrossFade("Left", 0.4f, 0);
    world.Frames(10);  // 0.2 s of 0.4 s
    // Half of the fade from 10 down to 0. Were the share taken of Right's 2 s, the fade would last
    // 0.8 s and x would be 7.5.
    EXPECT_NEAR(arm().x, 5.0f, 1e-4f);
    // Called in the middle of the fade to Left: Play cuts it short, so nothing of either pose is
    // left a frame later.
    animator().Play("Still", 0);
    world.Frames(1);
    EXPECT_EQ(arm(), glm::vec3(-1, 1, 0)) << "a state without a clip shows the rest pose";
}

TEST_F(AnimatorClipTest, ATrackToAMissingChildIsWarnedOnceAndTheOthersPlay) {
    const double start = now();
    animator().Play("Glow", 0);
    world.Frames(12);
    // Counts warnings of every kind, so an unrelated one would fail the test too.
    std::size_t warnings = 0;
    for (const auto& line : world.log().Lines())
        warnings += line.level == LogLevel::Warning ? 1 : 0;
    EXPECT_EQ(warnings, 1u) << "one warning for both of Tail's tracks, when the scene loaded";
    EXPECT_TRUE(world.log().Contains(
        "Animator on 'Hero': controller \"rig\": no child \"Tail\"; its tracks are skipped"));
    // Glow moves the arm 4 units in its one second, so 12 frames (0.24 s) put x at 0.96. The
    // tracks skipped for Tail must not hold this one up.
    EXPECT_NEAR(arm().x, 4.0 * (now() - start), 1e-4);
    // Reached through the nested path "Body/Head". Red falls from 1 as blue rises from 0, both at
    // one unit a second, in place of the white the scene gave it.
    const glm::vec4 head = world.Object("Hero/Body/Head").GetComponent<MeshRenderer>()->color;
    EXPECT_NEAR(head.x, 1.0 - (now() - start), 1e-4);
    EXPECT_NEAR(head.z, now() - start, 1e-4);
}

TEST_F(AnimatorClipTest, AHigherLayerOverridesAndAnEndedClipHandsBackToItsNextState) {
    animator().Play("Right", 0);
    world.Frames(1);
    animator().Play("Wave", 5);
    world.Frames(1);
    // The higher layer replaces the whole position; nothing of layer 0's x of 10 is added to it.
    EXPECT_EQ(arm(), glm::vec3(0, 2, 0)) << "layer 5's track wins over layer 0's";
    // With the frame before, these make 25 frames or 0.5 s, so Wave ends in the last of them and
    // its "next" takes effect there.
    world.Frames(24);  // Wave lasts 0.5 s
    EXPECT_EQ(animator().CurrentState(5), "Empty");
    // The current state is already the target while the fade towards it is only starting, so a
    // caller that needs Wave to be quite gone has to ask for the transition as well.
    EXPECT_TRUE(animator().IsInTransition(5));
    world.Frames(5);  // half of the 0.2 s hand-back
    // Halfway between Wave's (0, 2, 0) and layer 0's (10, 0, 0) is (5, 1, 0). A fade into a state
    // without a clip thus heads for what the layer below shows; heading for the rest pose would
    // give x = -0.5 and y = 1.5.
    EXPECT_NEAR(arm().x, 5.0f, 1e-3f);
    EXPECT_NEAR(arm().y, 1.0f, 1e-3f);
    world.Frames(5);
    EXPECT_EQ(arm(), glm::vec3(10, 0, 0)) << "Empty plays nothing: layer 0 shows through";
    EXPECT_EQ(animator().CurrentState(0), "Right") << "Right does not loop, and holds";
}

TEST_F(AnimatorClipTest, ParameterTransitionsSwitchStatesWithTheirFade) {
    world.Frames(1);
    // The rig switches from Left to Right when Speed is greater than 0.5.
    animator().SetFloat("Speed", 0.3f);
    world.Frames(1);
    EXPECT_EQ(animator().CurrentState(0), "Left") << "below the threshold";
    animator().SetFloat("Speed", 3.0f);
    world.Frames(1);
    // The switch is made in the first frame after the parameter changed, and its fade of 0.2 s
    // starts there.
    EXPECT_EQ(animator().CurrentState(0), "Right");
    EXPECT_TRUE(animator().IsInTransition(0));
    // 10 frames are the whole 0.2 s, so only Right's 10 is left.
    world.Frames(10);
    EXPECT_NEAR(arm().x, 10.0f, 1e-5f);
    // The rule on Stop has no "from", so it holds in Right too.
    animator().SetBool("Stop", true);
    // Speed has to drop as well: left at 3, it would send Left back to Right as soon as Left was
    // entered.
    animator().SetFloat("Speed", 0.0f);
    world.Frames(1);
    EXPECT_EQ(animator().CurrentState(0), "Left") << "a transition from any state";
    // Stop stays true all this while. The fade needs 10 frames, so by the 20th a transition could
    // only come from the rule firing again, which the last check rules out.
    world.Frames(20);
    EXPECT_EQ(animator().CurrentState(0), "Left") << "and not again while in it";
    EXPECT_FALSE(animator().IsInTransition(0));
}

TEST_F(AnimatorClipTest, ADisabledAnimatorHoldsItsPose) {
    animator().Play("Glow", 0);
    world.Frames(10);
    // Taken in mid-clip, where Glow would go on moving the arm. Disabling must neither let it run
    // on nor put it back to rest.
    const glm::vec3 held = arm();
    animator().setEnabled(false);
    world.Frames(10);
    EXPECT_EQ(arm(), held);
}

TEST(AnimatorClipAsset, BadClipsAreRefusedWithWhereAndWhy) {
    // The three helpers nest, each wrapping its body in valid JSON so that the body holds the only
    // mistake. "Idle" comes first, which makes the body states[1], the index the messages name; it
    // also serves as a valid target for "next".
    auto state = [](const std::string& body) {
        return R"({"layers": [{"layer": 0, "states": ["Idle", )" + body + "]}]}";
    };
    auto clip = [&](const std::string& body) {
        return state(R"({"name": "Walk", "clip": )" + body + "}");
    };
    // The clip lasts 1 s, so a key at 1.5 falls outside it and the message speaks of "0 to 1".
    auto track = [&](const std::string& body) {
        return clip(R"({"length": 1, "tracks": [)" + body + "]}");
    };
    struct Case {
        const char* what;
        std::string text;
        // A fragment that has to occur in the error. Most rows include the place in the file, so a
        // change to how places are written breaks them.
        const char* message;
    };
    // Rows with the same message reach different sides of one rule, such as a length of 0 and one
    // of 1e9. The transition rows write out the whole file, as the helpers above have no room for
    // a transitions list.
    const Case cases[] = {
        {"state object without name", state(R"({"clip": {"length": 1, "tracks": []}})"),
         "layers[0].states[1]: missing \"name\""},
        {"state as a number", state("7"), "a state is its name or an object"},
        {"unknown state key", state(R"({"name": "Walk", "speed": 2})"),
         "states[1].speed: unknown key"},
        {"clip without length", clip(R"({"tracks": []})"), "missing \"length\""},
        {"zero length", clip(R"({"length": 0, "tracks": []})"), "a clip lasts more than 0"},
        {"huge length", clip(R"({"length": 1e9, "tracks": []})"), "a clip lasts more than 0"},
        {"loop not a bool", clip(R"({"length": 1, "loop": 1, "tracks": []})"),
         "clip.loop: expected true or false"},
        {"unknown clip key", clip(R"({"length": 1, "tracks": [], "speed": 1})"),
         "clip.speed: unknown key"},
        {"tracks not a list", clip(R"({"length": 1, "tracks": {}})"), "expected a list of tracks"},
        {"track without path", track(R"({"property": "scale", "keys": []})"),
         "tracks[0]: missing \"path\""},
        {"unknown property", track(R"({"path": "", "property": "size", "keys": []})"),
         "\"size\" is not a property"},
        {"no keys", track(R"({"path": "", "property": "scale", "keys": []})"),
         "a track needs at least one key"},
        {"key without value", track(R"({"path": "", "property": "scale", "keys": [{"time": 0}]})"),
         "keys[0]: missing \"value\""},
        {"short value",
         track(R"({"path": "", "property": "scale", "keys": [{"time": 0, "value": [1, 2]}]})"),
         "keys[0].value: expected a list of 3 numbers, got a list of 2"},
        {"colour needs alpha",
         track(R"({"path": "", "property": "color", "keys": [{"time": 0, "value": [1, 2, 3]}]})"),
         "expected a list of 4 numbers"},
        {"text in a value",
         track(
             R"({"path": "", "property": "position", "keys": [{"time": 0, "value": [1, "a", 3]}]})"),
         "value[1]: expected a number, got a string"},
        {"value beyond range",
         track(
             R"({"path": "", "property": "scale", "keys": [{"time": 0, "value": [1, 1e300, 1]}]})"),
         "value[1]: a value lies within"},
        {"key past the end",
         track(R"({"path": "", "property": "scale", "keys": [{"time": 1.5, "value": [1, 1, 1]}]})"),
         "is outside the clip's 0 to 1"},
        {"keys backwards", track(R"({"path": "", "property": "scale", "keys": [
            {"time": 0.5, "value": [1, 1, 1]}, {"time": 0.5, "value": [2, 2, 2]}]})"),
         "keys[1].time: keys must go forward in time"},
        {"two tracks on one property", track(R"(
            {"path": "Arm", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}]},
            {"path": "Arm", "property": "scale", "keys": [{"time": 0, "value": [2, 2, 2]}]})"),
         "tracks[1]: a second scale track for \"Arm\""},
        {"next not a state",
         state(R"({"name": "Walk", "next": "Fly", "clip": {"length": 1, "tracks": []}})"),
         "states[1].next: \"Fly\" is not one of the layer's states"},
        {"next on a loop",
         state(
             R"({"name": "Walk", "next": "Idle", "clip": {"length": 1, "loop": true, "tracks": []}})"),
         "only a clip that does not loop ends"},
        {"negative fade",
         state(
             R"({"name": "Walk", "next": "Idle", "nextFade": -1, "clip": {"length": 1, "tracks": []}})"),
         "a fade lasts from 0 to 60 s"},
        {"transition to nothing",
         R"({"layers": [{"layer": 0, "states": ["Idle"], "transitions": [
            {"to": "Run", "parameter": "Speed", "greater": 1}]}]})",
         "transitions[0].to: \"Run\" is not one of the layer's states"},
        {"transition with two tests",
         R"({"layers": [{"layer": 0, "states": ["Idle", "Run"], "transitions": [
            {"to": "Run", "parameter": "Speed", "greater": 1, "less": 3}]}]})",
         "give exactly one of greater, less or equals"},
        {"transition without parameter",
         R"({"layers": [{"layer": 0, "states": ["Idle", "Run"], "transitions": [
            {"to": "Run", "equals": true}]}]})",
         "missing \"parameter\""},
        {"transition to itself",
         R"({"layers": [{"layer": 0, "states": ["Idle", "Run"], "transitions": [
            {"from": "Run", "to": "Run", "parameter": "Speed", "greater": 1}]}]})",
         "a state cannot switch to itself"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Parse works on the text it is given; the path only serves to name the file in errors,
        // and nothing is written there.
        const auto result = AnimatorAsset::Parse(k.text, "animators/hero.json");
        // A refusal yields no asset at all, not one with the bad part left out.
        EXPECT_FALSE(result.asset);
        EXPECT_THAT(result.error, testing::HasSubstr("animators/hero.json: "));
        EXPECT_THAT(result.error, testing::HasSubstr(k.message));
    }
}

TEST(AnimatorClipAsset, TracksOfOneObjectPropertyShareAChannelAcrossStatesAndLayers) {
    const auto result = AnimatorAsset::Parse(kRig, "animators/rig.json");
    // Must hold before the asset is dereferenced below; the parser's own message explains a
    // failure.
    ASSERT_TRUE(result.asset) << result.error;
    const auto& channels = result.asset->channels();
    // Four states move LeftArm, but they share one channel. Channels are counted per object and
    // property: one for LeftArm, two for Tail, one for the head.
    ASSERT_EQ(channels.size(), 4u) << "LeftArm position, Tail rotation and scale, Head colour";
    // Indexes are places in the lists, not layer numbers: layers()[1] is layer 5 and its
    // motions[1] is Wave, compared here with Left. Each has a single track, LeftArm's position, so
    // their channel lists must be equal. Sharing the channel is what lets a layer's pose be laid
    // over another's.
    EXPECT_EQ(result.asset->layers()[0].motions[0].channels,
              result.asset->layers()[1].motions[1].channels);
}

}  // namespace
}  // namespace engine
