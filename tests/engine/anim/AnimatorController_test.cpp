// Animator controller assets: the states a layer may play, the defaults they give, timed
// cross-fades, and bad asset files that leave the animator working without states.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorAsset.h"
#include "engine/platform/AssetFiles.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TempAssets;
using testing_support::TestWorld;

// These tests load a one-object scene whose Animator names a controller asset, then switch states
// and read back the current state, the blend flag and the log. The fixture connects temporary
// asset files to the test world, so an asset must be written before Make() loads the scene that
// reads it. The refusal tests lean on the log: an unknown state leaves a warning and the layer as
// it was. The bad-file test builds its own files and world for every case, and the last test
// parses the player's asset directly, with no scene at all.
constexpr const char* kHero = R"({"layers": [
    {"layer": 0, "name": "Locomotion", "default": "Idle", "states": ["Idle", "Walk", "Run"]},
    {"layer": 5, "name": "Actions", "states": ["Wave", "Sit", "Walk"]}
]})";

// The fixture's helpers share one world, so log lines pile up over a test unless the test clears
// them.
class AnimatorControllerTest : public testing::Test {
  protected:
    // Both members exist by the time this body runs, so the world gets its asset source before any
    // scene is loaded.
    AnimatorControllerTest() { world->scenes().SetAssets(assets.files()); }

    // The returned reference points at a component owned by the loaded scene's object, so it is
    // good only while that scene stays loaded.
    Animator& Make(const std::string& controller, const std::string& defaults = "[]") {
        // Both arguments are pasted into the JSON text without escaping. The controller lands
        // between quotes, while defaults must itself be a JSON list such as ["Run", ""], where the
        // position in the list is the layer number.
        world.LoadSceneJson("s", R"({"objects": [{"name": "Hero", "components": [
            {"type": "engine::Animator", "fields": {"controller": ")" +
                                     controller + R"(", "defaultStates": )" + defaults + "}}]}]}");
        return *world.Object("Hero").GetComponent<Animator>();
    }
    // Counts every warning logged since the last ClearLines(), whatever wrote it, so a test that
    // expects an exact number also proves that nothing else warned.
    std::size_t Warnings() const {
        std::size_t n = 0;
        for (const auto& line : world.log().Lines())
            n += line.level == LogLevel::Warning ? 1 : 0;
        return n;
    }
    std::size_t Errors() const {
        std::size_t n = 0;
        for (const auto& line : world.log().Lines())
            n += line.level == LogLevel::Error ? 1 : 0;
        return n;
    }

    // Declared before the world, so the files are built first and destroyed last, and outlive the
    // world that was handed them.
    TempAssets assets;
    // Mutable so that the const counters above can call log() on it as on a non-const object.
    mutable TestWorld world;
};

TEST_F(AnimatorControllerTest, StatesOffTheAssetAreRefusedAndTheLayerKeepsItsState) {
    assets.Write("animators/hero.json", kHero);
    Animator& a = Make("hero");
    using Switch = std::function<void(Animator&, const std::string&, int)>;
    struct Case {
        const char* how;
        Switch apply;
    };
    // All three ways of switching share one signature here, so the same refusal checks run for
    // each. The 0.2 s blend is long enough that a wrongly started fade would still show in
    // IsInTransition().
    const Case cases[] = {
        {"Play", [](Animator& x, const std::string& s, int l) { x.Play(s, l); }},
        {"CrossFade", [](Animator& x, const std::string& s, int l) { x.CrossFade(s, 0.2f, l); }},
        {"CrossFadeInFixedTime",
         [](Animator& x, const std::string& s, int l) { x.CrossFadeInFixedTime(s, 0.2f, l); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        // The animator and the log carry over from one pass to the next; without clearing, the
        // count of two below would fail on the second pass.
        world.log().ClearLines();
        // Puts layer 0 in a known state first, so finding "Walk" after the refused "Swim" shows
        // that the layer was left alone.
        a.Play("Walk", 0);
        k.apply(a, "Swim", 0);
        EXPECT_EQ(a.CurrentState(0), "Walk");
        EXPECT_FALSE(a.IsInTransition(0));
        // Known on another layer only.
        const std::string action = a.CurrentState(5);
        // Layer 0 does list "Run", so this fails if names are looked up across the whole
        // controller. The layer holds "" on the first pass and "Wave" on later ones, which is why
        // the expected state is captured beforehand.
        k.apply(a, "Run", 5);
        EXPECT_EQ(a.CurrentState(5), action);
        // One warning for "Swim" and one for "Run"; the valid Play("Walk") must add none.
        ASSERT_EQ(Warnings(), 2u);
        EXPECT_TRUE(world.log().Contains(std::string(k.how) +
                                         ": Animator on 'Hero' has no state \"Swim\" on layer 0 "
                                         "of controller \"hero\""));
        EXPECT_TRUE(world.log().Contains("no state \"Run\" on layer 5"));
        // A refusal must not block the layer: a state it does list is still taken afterwards.
        k.apply(a, "Wave", 5);
        EXPECT_EQ(a.CurrentState(5), "Wave");
    }
}

TEST_F(AnimatorControllerTest, DefaultsComeFromTheAssetUnlessTheFieldNamesAValidOne) {
    assets.Write("animators/hero.json", kHero);
    // The list is indexed by layer, so "Run" is for layer 0, the four empty entries skip layers 1
    // to 4, and "Fly" is for layer 5.
    Animator& a = Make("hero", R"(["Run", "", "", "", "", "Fly"])");
    // The asset's own default for this layer is "Idle", so "Run" can only have come from the
    // field.
    EXPECT_EQ(a.CurrentState(0), "Run");
    EXPECT_EQ(a.CurrentState(5), "") << "Fly is refused and the layer has no default";
    EXPECT_TRUE(world.log().Contains("no state \"Fly\" on layer 5"));
}

TEST_F(AnimatorControllerTest, NegativeLayerPicksTheLowestLayerWithTheState) {
    assets.Write("animators/hero.json", kHero);
    Animator& a = Make("hero");
    // Layer 5 alone lists "Sit", so the search has to go past layer 0.
    a.Play("Sit", -1);
    EXPECT_EQ(a.CurrentState(5), "Sit");
    // Both layers list "Walk"; the lower number wins, although layer 5 was the last one used.
    a.Play("Walk", -1);
    EXPECT_EQ(a.CurrentState(0), "Walk");
    a.Play("Fly", -1);
    EXPECT_TRUE(world.log().Contains("no state \"Fly\" on any layer"));
}

TEST_F(AnimatorControllerTest, WithoutAControllerAnyNameIsAccepted) {
    // An empty controller name means there is no list to check against, and it is not a fault to
    // report, hence the zero count of warnings and errors below.
    Animator& a = Make("");
    a.Play("Anything", 3);
    EXPECT_EQ(a.CurrentState(3), "Anything");
    EXPECT_EQ(Warnings() + Errors(), 0u);
}

TEST_F(AnimatorControllerTest, FixedTimeCrossFadeShowsTheTargetAndBlendsForItsGameTime) {
    assets.Write("animators/hero.json", kHero);
    Animator& a = Make("hero");
    world->time().setTimeScale(0.5f);
    // The target is reported at once while the blend still runs, and only the layer that was asked
    // blends.
    a.CrossFadeInFixedTime("Walk", 0.3f, 0);
    EXPECT_EQ(a.CurrentState(0), "Walk");
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_FALSE(a.IsInTransition(5));
    world.Frames(29);  // 0.29 s of game time at half speed
    EXPECT_TRUE(a.IsInTransition(0));
    // Each frame adds 0.01 s of game time here, so the thirtieth reaches 0.30 s. A blend on
    // unscaled time would have ended after about 15 frames and failed the check above.
    world.Frames(1);
    EXPECT_FALSE(a.IsInTransition(0)) << "ends on its exact time";
    // No frame runs between this one-second fade and the Play() after it, so only Play() can have
    // ended the blend.
    a.CrossFadeInFixedTime("Run", 1.0f, 0);
    a.Play("Idle", 0);
    EXPECT_FALSE(a.IsInTransition(0)) << "a plain switch ends the blend";
}

TEST_F(AnimatorControllerTest, BadAssetFilesAreReportedAndTheAnimatorKeepsWorking) {
    struct Case {
        const char* what;
        const char* text;  // null: no file
        const char* message;
        LogLevel level;
    };
    // A missing file is a warning, while a file that exists but cannot be used is an error.
    // Messages give the place with indexes from zero: in ["Idle", 3] the number is states[1].
    const Case cases[] = {
        {"missing file", nullptr, "cannot read animators/hero.json", LogLevel::Warning},
        {"not json", "{\"layers\": [", "animators/hero.json:1:", LogLevel::Error},
        {"comment", "// states\n{\"layers\": []}", "animators/hero.json:1:", LogLevel::Error},
        {"top level not an object", "[]", "expected an object, got an array", LogLevel::Error},
        {"unknown key", R"({"layers": [], "speed": 2})", "speed: unknown key", LogLevel::Error},
        {"layers not a list", R"({"layers": {"0": ["Idle"]}})", "layers: expected a list",
         LogLevel::Error},
        {"no layer number", R"({"layers": [{"states": ["Idle"]}]})", "missing \"layer\"",
         LogLevel::Error},
        {"layer out of range", R"({"layers": [{"layer": 99, "states": []}]})",
         "layer 99 is outside 0 to 31", LogLevel::Error},
        {"fractional layer", R"({"layers": [{"layer": 1.5, "states": []}]})",
         "layers[0].layer: expected an integer", LogLevel::Error},
        {"state not a string", R"({"layers": [{"layer": 0, "states": ["Idle", 3]}]})",
         "layers[0].states[1]: expected a string, got an integer", LogLevel::Error},
        {"empty state name", R"({"layers": [{"layer": 0, "states": [""]}]})",
         "a state needs a name", LogLevel::Error},
        {"state twice", R"({"layers": [{"layer": 0, "states": ["Idle", "Idle"]}]})", "listed twice",
         LogLevel::Error},
        {"layer twice",
         R"({"layers": [{"layer": 0, "states": ["Idle"]}, {"layer": 0, "states": ["Run"]}]})",
         "layers[1].layer: layer 0 is listed twice", LogLevel::Error},
        {"default not a state",
         R"({"layers": [{"layer": 0, "default": "Run", "states": ["Idle"]}]})",
         "\"Run\" is not one of the layer's states", LogLevel::Error},
        {"duplicate key", R"({"layers": [], "layers": []})", "duplicate key", LogLevel::Error},
        {"too deep", R"({"layers": [{"layer": 0, "states": [[[[[[[[[[[[["x"]]]]]]]]]]]]]}]})",
         "animators/hero.json:1:", LogLevel::Error},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Fresh files and a fresh world for each case, in place of the fixture's, so the log holds
        // this case's report and nothing else.
        TempAssets files;
        if (k.text) files.Write("animators/hero.json", k.text);
        TestWorld w;
        w->scenes().SetAssets(files.files());
        w.LoadSceneJson("s", R"({"objects": [{"name": "Hero", "components": [
            {"type": "engine::Animator", "fields": {"controller": "hero"}}]}]})");
        Animator& a = *w.Object("Hero").GetComponent<Animator>();
        // Fatal on purpose, since the next line takes element 0.
        ASSERT_EQ(w.log().Lines().size(), 1u);
        const LogLine& line = w.log().Lines()[0];
        EXPECT_EQ(line.level, k.level);
        EXPECT_THAT(line.text, testing::HasSubstr(k.message));
        EXPECT_THAT(line.text, testing::HasSubstr("Animator on 'Hero': controller \"hero\""));
        EXPECT_THAT(line.text, testing::HasSubstr("any state is accepted"));
        EXPECT_EQ(a.asset(), nullptr);
        // Neither "Swim" nor layer 2 appears in any of the case files, so the switch works only
        // because the failed load left no asset to check names against.
        a.CrossFadeInFixedTime("Swim", 0.5f, 2);
        EXPECT_EQ(a.CurrentState(2), "Swim");
        EXPECT_TRUE(a.IsInTransition(2));
        EXPECT_EQ(w.log().Lines().size(), 1u) << "reported once, not at every switch";
    }
}

TEST_F(AnimatorControllerTest, ControllerNamesCannotLeaveTheAssets) {
    // A controller name becomes part of a file path under animators/, so ".." parts would climb
    // out of the asset folder; the load has to stop with a message that says so.
    Make("../../etc/passwd");
    ASSERT_FALSE(world.log().Lines().empty());
    EXPECT_THAT(world.log().Lines()[0].text, testing::HasSubstr("outside the assets"));
}

TEST(AnimatorAssetFile, ThePlayersStatesAreShipped) {
    std::string error;
    auto text = AssetFiles().ReadText("animators/player.json", &error);
    // Stops with the read error before the text is dereferenced; the parse result below is guarded
    // in the same way.
    ASSERT_TRUE(text) << error;
    auto parsed = AnimatorAsset::Parse(*text, "animators/player.json");
    ASSERT_TRUE(parsed.asset) << parsed.error;
    const AnimatorAsset& asset = *parsed.asset;
    ASSERT_NE(asset.FindLayer(0), nullptr);
    // The base layer must match exactly, order included, while layer 5 may hold more states than
    // those listed.
    EXPECT_THAT(asset.FindLayer(0)->states, testing::ElementsAre("Idle", "Walk", "Run"));
    EXPECT_EQ(asset.FindLayer(0)->defaultState, "Idle");
    ASSERT_NE(asset.FindLayer(5), nullptr);
    EXPECT_THAT(asset.FindLayer(5)->states,
                testing::IsSupersetOf({"PickUp", "Brush", "Eat", "Wave", "Sit", "Feed", "Empty"}));
}

}  // namespace
}  // namespace engine
