// The legacy animation component: play, queue and stop by name, a state's time set by hand
// and sampled, backwards play, clips that end or loop, lengths, colours on every kind of
// drawable, and one warning per clip it lacks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TempAssets;
using testing_support::TestWorld;

// slide: the panel's x from 0 to 10 over 1 s. fade: the label's alpha from 1 to 0 over
// 0.5 s. spin: the bar's x from 0 to 4 over 1 s, looping.
constexpr const char* kSlide = R"({"length": 1, "tracks": [{"path": "", "property": "position",
    "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [10, 0, 0]}]}]})";
// A track's path is relative to the object that carries the component: "Label" is a child, while
// slide's empty path is the object itself. Alpha is the fourth value.
constexpr const char* kFade = R"({"length": 0.5, "tracks": [{"path": "Label", "property": "color",
    "keys": [{"time": 0, "value": [1, 1, 1, 1]}, {"time": 0.5, "value": [1, 1, 1, 0]}]}]})";
constexpr const char* kSpin = R"({"length": 1, "loop": true, "tracks": [{"path": "Bar",
    "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [4, 0, 0]}]}]})";

// fields must be a whole JSON object, as it is spliced in as the Animation's own. Label and Bar
// are the children that fade and spin address by path.
std::string Scene(const std::string& fields) {
    return R"({"objects": [{"name": "Panel", "components": [{"type": "engine::Animation",
        "fields": )" +
           fields + R"(}], "children": [
      {"name": "Label", "components": [{"type": "engine::Text", "fields": {"text": "Hi"}}]},
      {"name": "Bar"}]}]})";
}

class AnimationTest : public testing::Test {
  protected:
    // A clip called "slide" is read from clips/slide.json, so the files are written and handed
    // over before a test loads its scene. Loading is left to the tests because they pass different
    // fields.
    AnimationTest() {
        assets.Write("clips/slide.json", kSlide);
        assets.Write("clips/fade.json", kFade);
        assets.Write("clips/spin.json", kSpin);
        world->scenes().SetAssets(assets.files());
    }
    void Load(const std::string& fields =
                  R"({"clip": "slide", "clips": ["fade", "spin"], "playAutomatically": false})") {
        world.LoadSceneJson("s", Scene(fields));
    }
    // These accessors look the object up on every call, so they stay valid when a test loads the
    // scene again; a reference kept across Load() might not.
    Animation& anim() { return *world.Object("Panel").GetComponent<Animation>(); }
    float x() { return world.Object("Panel").transform().localPosition.x; }
    float bar() { return world.Object("Panel/Bar").transform().localPosition.x; }
    float alpha() { return world.Object("Panel/Label").GetComponent<Text>()->color.w; }

    // Declared before world and so destroyed after it: the files outlive the scenes that were
    // given them.
    TempAssets assets;
    TestWorld world;
};

TEST_F(AnimationTest, PlayingAdvancesInScaledGameTime) {
    struct Case {
        float timeScale;
        float x;
    };
    // 25 frames of 0.02 s are 0.5 s. At scale 0.5 the clip advances 0.25 s, which puts x at 2.5;
    // at scale 0 it stays at 0 yet still counts as playing.
    for (const Case c : {Case{1.0f, 5.0f}, Case{0.5f, 2.5f}, Case{0.0f, 0.0f}}) {
        SCOPED_TRACE(c.timeScale);
        Load();
        world->time().setTimeScale(c.timeScale);
        anim().Play();
        EXPECT_TRUE(anim().IsPlaying());
        EXPECT_TRUE(anim().IsPlaying("slide"));
        world.Frames(25);  // 0.5 s of real time
        EXPECT_NEAR(x(), c.x, 1e-4f);
        // slide moves 10 units in its one second, so its time is x / 10.
        EXPECT_NEAR(anim()["slide"].time, c.x / 10.0f, 1e-4f);
    }
}

TEST_F(AnimationTest, AClipThatEndsHoldsItsLastPoseAndStops) {
    Load();
    anim().Play("slide");
    // Half a second past the end: time has to stop at 1, neither running on to 1.5 nor going back
    // to 0.
    world.RunFor(1.5);
    EXPECT_FLOAT_EQ(x(), 10.0f);
    EXPECT_FALSE(anim().IsPlaying());
    EXPECT_FLOAT_EQ(anim()["slide"].time, 1.0f);
    // Nothing moves it back while it rests.
    world.Frames(10);
    EXPECT_FLOAT_EQ(x(), 10.0f);
    // Played again, it starts over.
    anim().Play("slide");
    world.Frames(1);
    // One frame of 0.02 s gives 0.2. Had the time stayed at the end, x would still be 10.
    EXPECT_NEAR(x(), 0.2f, 1e-4f);
}

TEST_F(AnimationTest, TheLastFrameOfItsLengthShowsTheFinalPose) {
    // What a caller that waits the clip's length sees when it resumes.
    Load();
    anim().Play("slide");
    // 50 frames of 0.02 s are exactly the clip's second. A rounding shortfall in the summed time
    // must not put the end off by a frame.
    world.Frames(50);
    EXPECT_FLOAT_EQ(x(), 10.0f);
    EXPECT_FALSE(anim().IsPlaying("slide"));
}

TEST_F(AnimationTest, SpeedMinusOnePlaysBackwardsFromTheEnd) {
    Load();
    // Set before Play, which looks at the sign: a rewound state with negative speed is placed at
    // the clip's end, as the time of 1 right after Play shows.
    anim()["slide"].speed = -1.0f;
    anim().Play("slide");
    EXPECT_FLOAT_EQ(anim()["slide"].time, 1.0f);
    world.Frames(25);
    EXPECT_NEAR(x(), 5.0f, 1e-4f);
    // Only 0.5 s is left to run, so this also checks that backwards play stops at time 0 with the
    // first pose.
    world.RunFor(1.0);
    EXPECT_FLOAT_EQ(x(), 0.0f);
    EXPECT_FALSE(anim().IsPlaying());
}

TEST_F(AnimationTest, ALoopingClipWrapsAndKeepsPlaying) {
    Load();
    anim().Play("spin");
    world.Frames(75);  // 1.5 s
    // 1.5 s into a loop of 1 s is time 0.5, and 4 × 0.5 = 2.
    EXPECT_NEAR(bar(), 2.0f, 1e-3f);
    EXPECT_TRUE(anim().IsPlaying("spin"));
}

TEST_F(AnimationTest, PlayStopsTheOthersAndKeepsAPlayingStateWhereItIs) {
    Load();
    anim().Play("spin");
    anim().Play("slide");
    EXPECT_FALSE(anim().IsPlaying("spin"));
    world.Frames(10);
    anim().Play("slide");  // already playing: not rewound
    world.Frames(1);
    // 10 frames and 1 more make 0.22 s, hence 2.2. A rewind at the second Play would have given
    // 0.2.
    EXPECT_NEAR(x(), 2.2f, 1e-4f);
}

TEST_F(AnimationTest, AQueuedClipWaitsForThePlayingOnesToEnd) {
    Load();
    anim().Play("slide");
    anim().PlayQueued("fade");
    world.Frames(25);
    EXPECT_TRUE(anim().IsPlaying("slide"));
    EXPECT_FALSE(anim().IsPlaying("fade"));
    // A waiting clip writes nothing, so the label still has its own alpha.
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    world.Frames(25);  // slide ends in this frame; fade starts
    EXPECT_TRUE(anim().IsPlaying("fade"));
    // More than fade's 0.5 s, so it ends as well and leaves the queue empty.
    world.RunFor(1.0);
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    EXPECT_FALSE(anim().IsPlaying());

    // With nothing playing it starts at once.
    anim().PlayQueued("slide");
    EXPECT_TRUE(anim().IsPlaying("slide"));
}

TEST_F(AnimationTest, StoppingMidWayLeavesThePose) {
    // Stop() ends everything, the queue too; Stop(name) ends that clip, and what was queued
    // behind it goes on as after any end.
    struct Case {
        const char* name;
        std::function<void(Animation&)> stop;
        // Tells the two kinds of stop apart: 1 means the queued fade never ran, 0 that it ran to
        // its end.
        float alphaAfter;
    };
    const Case cases[] = {
        {"Stop()", [](Animation& a) { a.Stop(); }, 1.0f},
        {"Stop(slide)", [](Animation& a) { a.Stop("slide"); }, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        anim().Play("slide");
        anim().PlayQueued("fade");
        world.Frames(25);
        c.stop(anim());
        // Asks about slide alone, because after Stop("slide") the queued fade may be playing.
        EXPECT_FALSE(anim().IsPlaying("slide"));
        EXPECT_FLOAT_EQ(anim()["slide"].time, 0.0f);  // rewound
        world.RunFor(1.0);
        // The state's time went back to 0 but the object did not: x keeps the 5 it had reached
        // after 25 frames.
        EXPECT_NEAR(x(), 5.0f, 1e-4f);
        EXPECT_FLOAT_EQ(alpha(), c.alphaAfter);
    }
}

TEST_F(AnimationTest, SampleAppliesASetTimeWithoutAdvancing) {
    // As an element does in real time while the game stands still.
    Load();
    // With game time at a standstill frames add nothing, so any change of x comes from the time
    // set by hand.
    world->time().setTimeScale(0.0f);
    anim().Play();
    // The last time lies before the others, so the pose has to follow from the time alone and not
    // from the order of sampling.
    for (float t : {0.3f, 0.75f, 0.1f}) {
        anim()["slide"].time = t;
        anim().Sample();
        EXPECT_NEAR(x(), 10.0f * t, 1e-4f);
        // Playing frames pose the object again at the same time; neither x nor the time may drift.
        world.Frames(3);
        EXPECT_NEAR(x(), 10.0f * t, 1e-4f);
        EXPECT_FLOAT_EQ(anim()["slide"].time, t);
    }
    // Set to its end after it stopped playing, the element rests on the final pose.
    anim().Stop();
    anim()["slide"].time = anim().DefaultClip()->length;
    // x was left at 1 by the last sampled time, so the 10 shows that Sample also applies a state
    // that is not playing.
    anim().Sample();
    EXPECT_FLOAT_EQ(x(), 10.0f);
    // A time beyond the clip reads as its end.
    anim().Play();
    anim()["slide"].time = 7.0f;
    anim().Sample();
    EXPECT_FLOAT_EQ(x(), 10.0f);
}

TEST_F(AnimationTest, AHalfWeightBlendsIntoWhatIsThere) {
    Load();
    // The blend starts from the object's current position: 4 + (10 - 4) × 0.5 = 7. No frame runs
    // between here and Sample, since a playing clip would move x first.
    world.Object("Panel").transform().localPosition.x = 4.0f;
    anim()["slide"].weight = 0.5f;
    anim().Play();
    anim()["slide"].time = 1.0f;
    anim().Sample();
    EXPECT_NEAR(x(), 7.0f, 1e-4f);
}

TEST_F(AnimationTest, PlayAutomaticallyPlaysTheDefaultClipWhenEnabled) {
    // playAutomatically is left out, so this relies on its default being true.
    Load(R"({"clip": "slide"})");
    EXPECT_TRUE(anim().IsPlaying("slide"));
    world.RunFor(2.0);
    // slide ended within the 2 s. Switching the object off and on has to start it afresh from 0
    // and not leave it resting at its end.
    world.Object("Panel").SetActive(false);
    world.Object("Panel").SetActive(true);
    EXPECT_TRUE(anim().IsPlaying("slide"));
    EXPECT_FLOAT_EQ(anim()["slide"].time, 0.0f);
}

TEST_F(AnimationTest, LengthsOfTheDefaultAndOfNamedClips) {
    Load();
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(anim().DefaultClip(), nullptr);
    EXPECT_FLOAT_EQ(anim().DefaultClip()->length, 1.0f);
    EXPECT_FLOAT_EQ(anim().ClipLength("fade"), 0.5f);
    EXPECT_FLOAT_EQ(anim()["fade"].length, 0.5f);
    EXPECT_TRUE(anim()["spin"].loop);
    // An unknown name gives a length of 0 and a null clip, so a caller can ask without checking
    // first.
    EXPECT_FLOAT_EQ(anim().ClipLength("nope"), 0.0f);
    EXPECT_EQ(anim().GetClip("nope"), nullptr);
}

TEST_F(AnimationTest, AMissingClipWarnsOnceAndTheCallGoesOn) {
    Load(R"({"clip": "slide", "clips": ["gone"], "playAutomatically": false})");
    // The file that is not there: warned about when the component wakes.
    EXPECT_EQ(world.log().Count("clip \"gone\": cannot read clips/gone.json"), 1u);
    for (int i = 0; i < 3; ++i) {
        anim().Play("gone");
        anim().Play("nope");
        anim().PlayQueued("nope");
        anim().Stop("nope");
        // State answers null for a name it does not hold, while the index operator below hands out
        // a state that can be written to. Use State to ask whether a clip is there.
        EXPECT_EQ(anim().State("nope"), nullptr);
        anim()["nope"].time = 5.0f;  // a spare state: changes nothing
        EXPECT_FLOAT_EQ(anim()["nope"].time, 0.0f);
        world.Frames(1);
    }
    // Three rounds of several calls share one warning, whichever operation met the name first.
    EXPECT_EQ(world.log().Count("Animation on 'Panel': no clip \"nope\""), 1u);
    // This one is the warning from loading. Playing the clip that could not be read adds no
    // second.
    EXPECT_EQ(world.log().Count("\"gone\""), 1u);
    EXPECT_FALSE(anim().IsPlaying());
    // What it holds still plays.
    anim().Play();
    EXPECT_TRUE(anim().IsPlaying("slide"));
}

TEST_F(AnimationTest, AClipFileThatIsWrongIsAnErrorNamingTheField) {
    // Well-formed JSON with a property that does not exist, whereas the next file breaks off in
    // mid-object. The first error names the field, the second the line.
    assets.Write("clips/bad.json", R"({"length": 1, "tracks": [{"path": "", "property": "size",
        "keys": [{"time": 0, "value": [1, 1, 1]}]}]})");
    assets.Write("clips/syntax.json", R"({"length": 1, )");
    Load(R"({"clip": "slide", "clips": ["bad", "syntax"], "playAutomatically": false})");
    EXPECT_TRUE(world.log().Contains("clips/bad.json: tracks[0].property: \"size\" is not a"));
    EXPECT_TRUE(world.log().Contains("clips/syntax.json:1:"));
    // A bad file costs only its own clip; the others in the same component stay usable.
    EXPECT_EQ(anim().State("bad"), nullptr);
    EXPECT_NE(anim().State("slide"), nullptr);
}

TEST_F(AnimationTest, AClipFileIsReadOnceForEveryComponentThatNamesIt) {
    world.LoadSceneJson("s", R"({"objects": [
        {"name": "A", "components": [{"type": "engine::Animation", "fields": {"clip": "slide"}}]},
        {"name": "B", "components": [{"type": "engine::Animation", "fields": {"clip": "slide"}}]}]})");
    const auto* a = world.Object("A").GetComponent<Animation>()->DefaultClip();
    const auto* b = world.Object("B").GetComponent<Animation>()->DefaultClip();
    // Without this check two null pointers would pass as equal.
    ASSERT_NE(a, nullptr);
    // The same address means both components share one clip, so a play position cannot be kept in
    // it and belongs to each component's own states.
    EXPECT_EQ(a, b);
}

TEST_F(AnimationTest, ATrackWhoseChildIsMissingIsSkippedWithOneWarning) {
    assets.Write("clips/tail.json", R"({"length": 1, "tracks": [
        {"path": "Tail", "property": "position", "keys": [{"time": 0, "value": [1, 1, 1]}]},
        {"path": "Tail", "property": "scale", "keys": [{"time": 0, "value": [2, 2, 2]}]},
        {"path": "", "property": "position", "keys": [{"time": 0, "value": [3, 0, 0]}]}]})");
    Load(R"({"clip": "tail"})");
    world.Frames(2);
    // Two tracks name Tail, yet the warning is given per child and not per track.
    EXPECT_EQ(world.log().Count("no child \"Tail\""), 1u);
    // The track on the object itself comes after the skipped ones in the file and still plays.
    EXPECT_FLOAT_EQ(x(), 3.0f);
}

TEST_F(AnimationTest, ColourTracksReachEveryKindOfDrawable) {
    struct Case {
        const char* type;
        // Each kind of drawable has a color field of its own, so every row brings the getter for
        // its type.
        std::function<glm::vec4(GameObject&)> color;
    };
    const Case cases[] = {
        {"engine::Image", [](GameObject& g) { return g.GetComponent<Image>()->color; }},
        {"engine::Text", [](GameObject& g) { return g.GetComponent<Text>()->color; }},
        {"engine::SpriteRenderer",
         [](GameObject& g) { return g.GetComponent<SpriteRenderer>()->color; }},
        {"engine::TextMesh", [](GameObject& g) { return g.GetComponent<TextMesh>()->color; }},
    };
    assets.Write("clips/tint.json", R"({"length": 1, "tracks": [{"path": "", "property": "color",
        "keys": [{"time": 0, "value": [1, 0, 0, 1]}, {"time": 1, "value": [0, 0, 1, 0.5]}]}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        world.LoadSceneJson("s", std::string(R"({"objects": [{"name": "Thing", "components": [
            {"type": ")") + c.type + R"("}, {"type": "engine::Animation",
            "fields": {"clip": "tint"}}]}]})");
        world.Frames(25);
        const glm::vec4 got = c.color(world.Object("Thing"));
        // Halfway through the second red has fallen from 1 to 0.5 and blue has risen to 0.5, while
        // alpha, going from 1 to 0.5, stands at 0.75.
        EXPECT_NEAR(got.x, 0.5f, 1e-4f);
        EXPECT_NEAR(got.z, 0.5f, 1e-4f);
        EXPECT_NEAR(got.w, 0.75f, 1e-4f);
    }
}

TEST_F(AnimationTest, ACopyPlaysOnItselfNotOnItsOriginal) {
    // The hidden-object game copies templates that carry their clips.
    Load();
    anim().Play("spin");
    // The original plays before it is copied, so it already has a running state and a Bar it
    // moves; the copy must take over neither.
    world.Frames(10);
    GameObject* copy = world->scenes().Instantiate(world.Object("Panel"));
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<Animation>();
    ASSERT_NE(copied, nullptr);
    // Stopped, so that the original's bar can move only if the copy writes to the wrong object.
    anim().Stop();
    const float original = bar();
    copied->Play("spin");
    world.Frames(25);
    EXPECT_FLOAT_EQ(bar(), original);
    // 25 frames from time 0 give 4 × 0.5 = 2. Had the copy carried on from the original's 0.2 s,
    // it would be at 2.8.
    EXPECT_NEAR(copy->Find("Bar")->transform().localPosition.x, 2.0f, 1e-3f);
}

TEST_F(AnimationTest, ScenesAndMessagesReachItsOperationsByName) {
    Load();
    EXPECT_TRUE(world->CallOperation(anim(), "Play", std::string("fade")));
    EXPECT_TRUE(anim().IsPlaying("fade"));
    // No argument selects the form of Stop that ends everything.
    EXPECT_TRUE(world->CallOperation(anim(), "Stop"));
    EXPECT_FALSE(anim().IsPlaying());
}

}  // namespace
}  // namespace engine
