/*
 * Checks what the HUD shows and hides as a level starts, as play moves between walking and
 * driving, and as messages and the objective list are set. The tests build a level through a
 * shared fixture, call the HUD directly and read the canvases, buttons, stick and texts it
 * switches. The player state held by the level manager decides which controls come back, so a test
 * sets it before asking the HUD to show them. Timed behaviour, the opening fade and the hiding of
 * messages, is tested by running the level's clock past the moment in question.
 */
#include "mission/HUD_PopupManager.h"

#include <gtest/gtest.h>

#include "tests/support/LevelFixture.h"

namespace {

using mission::PlayerState;
using testing_support::Level;
using testing_support::LevelFixture;
using testing_support::LevelOptions;

class HudTest : public ::testing::Test {
  protected:
    // Builds and begins in one go. Whatever has to differ at the start, such as options or
    // templates, must be settled before this call.
    Level& Start(const LevelOptions& o = {}) {
        Level& level = f.Build(o);
        f.Begin();
        return level;
    }
    // Counts the fader components on the objects of the active scene, root by root. A second fader
    // made beside an existing one would give 2.
    std::size_t Faders() {
        std::size_t n = 0;
        for (const auto& root : f.world().activeScene().roots())
            n += FadersIn(*root);
        return n;
    }
    // Takes the object's own faders, then adds those of each child in turn; an object without
    // children ends the recursion.
    static std::size_t FadersIn(const engine::GameObject& go) {
        std::size_t n = go.GetComponents<engine::SquaredScreenFader>().size();
        for (const auto& child : go.children())
            n += FadersIn(*child);
        return n;
    }

    LevelFixture f;
};

// The fader the HUD uses must be the scene's own, and the count of 1 shows that no other was made
// beside it.
TEST_F(HudTest, LevelStartHidesTheHudAndTheScenesOwnFaderRevealsTheScene) {
    Level& L = Start();
    EXPECT_FALSE(L.hudCanvas->enabled());
    EXPECT_FALSE(L.vehicleCanvas->enabled());
    EXPECT_FALSE(L.playerControls->enabled());
    EXPECT_EQ(L.hud->fader.Get(), L.sceneFader);
    EXPECT_EQ(Faders(), 1u);
    EXPECT_GT(L.sceneFader->coverage(), 0.0f);
    // One frame more than the 1 s reveal, after which the coverage is exactly 0.
    f.RunFor(1.02);
    EXPECT_EQ(L.sceneFader->coverage(), 0.0f);
}

TEST_F(HudTest, WithoutAFaderInTheSceneOneIsMadeFromTheTemplate) {
    // Registered before the level starts, because that is when the HUD looks for a fader and needs
    // the template to make one.
    f.assets.Template("squared_fader", R"({"name": "SquaredFader", "components": [
        {"type": "engine::SquaredScreenFader"}]})");
    LevelOptions o;
    o.sceneFader = false;
    Level& L = Start(o);
    ASSERT_NE(L.hud->fader.Get(), nullptr);
    EXPECT_EQ(Faders(), 1u);
    f.RunFor(1.02);
    EXPECT_EQ(L.hud->fader->coverage(), 0.0f);
}

TEST_F(HudTest, ShowHudEnablesTheControlsOfThePlayerState) {
    struct Case {
        PlayerState state;
        bool playerControls, vehicleCanvas;
    };
    for (const Case& c :
         {Case{PlayerState::onFoot, true, false}, Case{PlayerState::onRide, false, true},
          Case{static_cast<PlayerState>(7), false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        LevelFixture level;
        Level& L = level.Build();
        level.Begin();
        // The state must be set first: onShowHUD picks the controls from it when called.
        L.lm->SetPlayerState(c.state);
        L.hud->onShowHUD();
        EXPECT_TRUE(L.hudCanvas->enabled());
        EXPECT_EQ(L.playerControls->enabled(), c.playerControls);
        EXPECT_EQ(L.vehicleCanvas->enabled(), c.vehicleCanvas);
    }
}

// Hiding must both recentre the stick and freeze it; otherwise a finger still on the screen could
// go on steering.
TEST_F(HudTest, HidingAndShowingControlsOnFootRecentresAndFreesTheStick) {
    Level& L = Start();
    L.hud->onShowHUD();
    // Moves the knob off centre first, so that finding it at 0 after hiding proves that it was
    // recentred.
    L.stick->Drag({30, 0});
    ASSERT_EQ(L.stick->knobOffset(), glm::vec2(30, 0));

    L.hud->onhideControl();
    EXPECT_FALSE(L.pause->gameObject().activeSelf());
    EXPECT_FALSE(L.playerControls->enabled());
    EXPECT_FALSE(L.vehicleCanvas->enabled());
    EXPECT_TRUE(L.stick->freeze);
    EXPECT_EQ(L.stick->knobOffset(), glm::vec2(0, 0));
    EXPECT_TRUE(f.world().input().touchSimulation());
    L.stick->Drag({20, 0});
    EXPECT_EQ(L.stick->knobOffset(), glm::vec2(0, 0)) << "a frozen stick ignores drags";

    L.hud->onshowcontrol();
    EXPECT_TRUE(L.pause->gameObject().activeSelf());
    EXPECT_TRUE(L.playerControls->enabled());
    EXPECT_TRUE(L.playerControls->gameObject().activeSelf());
    EXPECT_FALSE(L.stick->freeze);
    // The drag of 20 made while frozen was dropped, not kept for later.
    EXPECT_EQ(L.stick->knobOffset(), glm::vec2(0, 0));
    L.stick->Drag({10, 0});
    EXPECT_EQ(L.stick->knobOffset(), glm::vec2(10, 0));
}

// The pause button, player controls and stick stay as onhideControl left them, since onshowcontrol
// restores those on foot. While driving it brings back the vehicle canvas alone.
TEST_F(HudTest, HidingAndShowingControlsWhileDrivingBringsBackOnlyTheCarControls) {
    Level& L = Start();
    L.lm->SetPlayerState(PlayerState::onRide);
    L.hud->onShowHUD();
    L.hud->onhideControl();
    EXPECT_FALSE(L.vehicleCanvas->enabled());
    L.hud->onshowcontrol();
    EXPECT_TRUE(L.vehicleCanvas->enabled());
    EXPECT_FALSE(L.pause->gameObject().activeSelf());
    EXPECT_FALSE(L.playerControls->enabled());
    EXPECT_TRUE(L.stick->freeze);
}

// Hiding goes in a fixed order: pause button, player controls, stick, vehicle canvas. With the
// stick gone it stops at the third, so the first two are off and the last is untouched.
TEST_F(HudTest, AMissingJoystickLeavesWhatWasSwitchedBeforeIt) {
    Level& L = Start();
    // Driving has the vehicle canvas on beforehand, so finding it still on shows where the hiding
    // stopped.
    L.lm->SetPlayerState(PlayerState::onRide);
    L.hud->onShowHUD();
    f.world().Destroy(*L.stick);
    f.Frames(1);
    // Called by name through the world, which logs the exception instead of letting it reach the
    // test.
    f.world().CallOperation(*L.hud, "onhideControl");
    EXPECT_TRUE(f.log().Contains("NullReferenceException"));
    EXPECT_FALSE(L.pause->gameObject().activeSelf());
    EXPECT_FALSE(L.playerControls->enabled());
    // Not reached.
    EXPECT_TRUE(L.vehicleCanvas->enabled());
}

// Each message starts a timer of its own and a new message does not cancel the old one. Shown at 0
// and 1.5 s for 2 s each, "b" is hidden at 2 s by the timer of "a".
TEST_F(HudTest, ASecondMessageIsHiddenByTheFirstMessagesTimer) {
    Level& L = Start();
    const double t0 = f.Now();
    L.hud->ShowMessage("a", 2);
    EXPECT_TRUE(L.message->gameObject().activeSelf());
    EXPECT_EQ(L.message->text, "a");
    f.RunFor(1.5);
    L.hud->ShowMessage("b", 2);
    EXPECT_EQ(L.message->text, "b");
    // Worked out from t0, so rounding in the first run does not shift the check, which falls a
    // frame before the 2 s mark.
    f.RunFor(t0 + 1.98 - f.Now());
    EXPECT_TRUE(L.message->gameObject().activeSelf());
    f.RunFor(0.04);
    EXPECT_FALSE(L.message->gameObject().activeSelf()) << "0.5 s after b appeared";
    // Passes 3.5 s, when the timer of "b" runs out on a message that is already hidden.
    f.RunFor(2);
    EXPECT_FALSE(L.message->gameObject().activeSelf());
    EXPECT_FALSE(f.log().Contains("couldn't be called"));
}

TEST_F(HudTest, TheOneArgumentMessageOnlySetsTheText) {
    Level& L = Start();
    L.hud->ShowMessage(std::string("only text"));
    EXPECT_EQ(L.message->text, "only text");
    EXPECT_FALSE(L.message->gameObject().activeSelf());
    f.RunFor(3);
    EXPECT_EQ(L.message->text, "only text");
}

TEST_F(HudTest, ObjectiveListSelectionIsClampedToItsEntries) {
    struct Case {
        std::vector<std::string> entries;
        int val;
        int selected;
        const char* caption;
    };
    const Case cases[] = {
        {{"one", "two", "three"}, 5, 2, "three"},
        {{"one", "two", "three"}, 1, 1, "two"},
        {{"one", "two", "three"}, -2, 0, "one"},
        {{"only"}, 0, 0, "only"},
    };
    // One level serves all rows: each call must replace the list before it, and the size check
    // would show entries left over from the previous row.
    Level& L = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.val);
        L.hud->setObjectiveList(c.entries, c.val);
        // Stops the test on a wrong size, before the loop reads past the end of the options.
        ASSERT_EQ(L.objectiveList->options.size(), c.entries.size());
        for (std::size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_EQ(L.objectiveList->options[i].text, c.entries[i]);
        EXPECT_EQ(L.objectiveList->value(), c.selected);
        EXPECT_EQ(L.objectiveCaption->text, c.caption);
    }
}

}  // namespace
