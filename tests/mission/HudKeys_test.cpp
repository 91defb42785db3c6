// The desktop's keys in a level: each key presses the HUD button a player would touch, and
// behind the pause and outcome popups the controls are held back until play resumes.
#include "mission/HudKeys.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/LevelFixture.h"

namespace {

using testing_support::Level;
using testing_support::LevelFixture;
using testing_support::LevelOptions;

// A started level with its HUD shown, the pause button and the pause popup's resume button
// wired as the HUD template wires them, and a click counter on every HUD button.
struct KeysLevel {
    KeysLevel() {
        LevelOptions o;
        o.isTimeTrial = false;
        Level& L = f.Build(o);
        // The keys, the button calls and the counters are all added between Build and Begin, so
        // they are in place when the level starts.
        keys = L.gameManagerObject->AddComponent<mission::HudKeys>();
        L.pause->onClick.push_back(Call("OnPause"));
        resume =
            f.world().CreateGameObject("ResumeButton", L.pausePopup).AddComponent<engine::Button>();
        resume->onClick.push_back(Call("OnResume"));
        buttons = {{"action", L.hud->ActionButton.Get()},
                   {"sitIn", L.sitIn},
                   {"getOut", L.getOut},
                   {"pause", L.pause},
                   {"resume", resume}};
        // The listeners keep `this`, so a KeysLevel must stay where it was made and not be copied
        // or moved. The name is copied into each one.
        for (const auto& [name, b] : buttons)
            b->AddListener([this, n = name] { ++clicks[n]; });
        f.Begin();
        // Starts play, which shows the HUD; the frame after it lets the level settle before a key
        // is sent.
        L.gm->StartOK();
        f.Frames(1);
    }
    // Looks up the game manager's object in the built level, so it can be used only after Build.
    engine::PersistentCall Call(const std::string& function) {
        engine::PersistentCall call;
        call.target = f.level().gameManagerObject;
        call.function = function;
        return call;
    }
    // Down in one frame, seen by the keys in that frame, the press acted on in the next.
    void Tap(const std::string& key) {
        input().QueueKey(key, true);
        f.Frames(1);
        input().QueueKey(key, false);
        f.Frames(1);
    }
    // Offers a button by hand, without a checkpoint or car. A name not in the map throws from
    // at().
    void Show(const std::string& button) { buttons.at(button)->gameObject().SetActive(true); }
    engine::Input& input() { return f.world().input(); }
    Level& L() { return f.level(); }

    LevelFixture f;
    mission::HudKeys* keys = nullptr;
    engine::Button* resume = nullptr;
    std::map<std::string, engine::Button*> buttons;
    // A button not yet pressed has no entry; reading it with [] gives 0.
    std::map<std::string, int> clicks;
};

// E and Return act on whatever is offered, the action button coming before the car; F is for the
// car alone. Each row gets its own level.
TEST(HudKeysTest, EachKeyPressesTheButtonAPlayerWouldTouch) {
    struct Case {
        const char* name;
        std::vector<std::string> shown;
        const char* key;
        std::string pressed;  // empty: none
    };
    const std::vector<Case> cases = {
        {"E presses the action button", {"action"}, "E", "action"},
        {"Return presses the action button", {"action"}, "Return", "action"},
        {"E presses get in", {"sitIn"}, "E", "sitIn"},
        {"E presses get out", {"getOut"}, "E", "getOut"},
        {"E takes the action before getting in", {"action", "sitIn"}, "E", "action"},
        {"F gets in", {"sitIn"}, "F", "sitIn"},
        {"F gets out", {"getOut"}, "F", "getOut"},
        {"F never presses the action button", {"action"}, "F", ""},
        {"E with nothing offered", {}, "E", ""},
        {"a key the HUD does not use", {"action", "sitIn"}, "G", ""},
        {"Escape presses the pause button", {}, "Escape", "pause"},
        {"the back key presses the pause button", {}, "Back", "pause"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeysLevel k;
        for (const std::string& name : c.shown)
            k.Show(name);
        k.Tap(c.key);
        // Looks at all five buttons, so a key that presses a second one besides the expected one
        // fails too.
        for (const auto& [name, button] : k.buttons)
            EXPECT_EQ(k.clicks[name], name == c.pressed ? 1 : 0) << name;
    }
}

// Being switched on is not enough: the canvas must be enabled and the button interactable. Each
// condition is broken alone and put back, and the last tap shows that the button works once both
// hold.
TEST(HudKeysTest, AButtonOnAHiddenCanvasOrNotInteractableIsNotOffered) {
    KeysLevel k;
    k.Show("action");
    k.L().hudCanvas->setEnabled(false);
    k.Tap("E");
    EXPECT_EQ(k.clicks["action"], 0);
    k.L().hudCanvas->setEnabled(true);
    k.buttons["action"]->interactable = false;
    k.Tap("E");
    EXPECT_EQ(k.clicks["action"], 0);
    k.buttons["action"]->interactable = true;
    k.Tap("E");
    EXPECT_EQ(k.clicks["action"], 1);
}

// The same key does two things, depending on whether the popup is up. The second press goes to the
// resume button, so the pause count stays at 1.
TEST(HudKeysTest, EscapePausesThenResumesThroughThePopupsOwnButton) {
    KeysLevel k;
    k.Tap("Escape");
    EXPECT_TRUE(k.L().pausePopup->activeSelf());
    EXPECT_TRUE(k.keys->PopupShown());
    k.Tap("Escape");
    EXPECT_EQ(k.clicks["resume"], 1);
    EXPECT_FALSE(k.L().pausePopup->activeSelf());
    EXPECT_TRUE(k.L().hudCanvas->enabled());
    EXPECT_EQ(k.clicks["pause"], 1);
}

// onhideControl switches the pause button's object off, which leaves Escape nothing to press.
TEST(HudKeysTest, EscapeDoesNotPauseWhereTheHudOffersNoPauseButton) {
    KeysLevel k;
    k.L().hud->onhideControl();  // an action has taken the controls away
    k.Tap("Escape");
    EXPECT_FALSE(k.L().pausePopup->activeSelf());
    EXPECT_EQ(k.clicks["pause"], 0);
}

// With the list open, one press closes the list and goes no further; the pause popup stays shut.
TEST(HudKeysTest, EscapeClosesTheOpenObjectiveListFirst) {
    KeysLevel k;
    k.L().objectiveList->Show();
    k.Tap("Escape");
    EXPECT_FALSE(k.L().objectiveList->IsExpanded());
    EXPECT_FALSE(k.L().pausePopup->activeSelf());
}

TEST(HudKeysTest, EscapeLeavesAnOutcomePopupToItsButtons) {
    KeysLevel k;
    k.L().gm->onFail();
    k.f.Frames(105);  // 2 s, then the world all but stops behind the popup
    ASSERT_TRUE(k.L().levelFailPopup->activeSelf());
    k.Tap("Escape");
    EXPECT_TRUE(k.L().levelFailPopup->activeSelf());
    EXPECT_FALSE(k.L().pausePopup->activeSelf());
    EXPECT_EQ(k.clicks["pause"], 0);
}

// Blocking masks what gameplay reads and does not clear the devices. An axis, a dragged stick and
// a held key read as nothing behind the popup and return on resume without new input.
TEST(HudKeysTest, ThePausePopupHoldsTheControlsBackUntilResume) {
    KeysLevel k;
    engine::Input& input = k.input();
    input.SetAxis("Vertical", 1.0f);
    k.L().stick->Drag({30.0f, 0.0f});
    // Offered throughout, so the E tapped behind the popup is ignored because of the block and not
    // for want of a button.
    k.Show("action");
    EXPECT_EQ(input.GetAxis("Vertical"), 1.0f);

    k.L().gm->OnPause();
    k.f.Frames(1);
    EXPECT_TRUE(input.gameplayBlocked());
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(k.L().stick->Horizontal(), 0.0f);
    // Queued down and not released, so it is taken in during the frames of the next Tap and stays
    // held until after the resume.
    input.QueueKey("Space", true);
    k.Tap("E");
    EXPECT_FALSE(input.GetKey("Space"));
    EXPECT_EQ(k.clicks["action"], 0);
    // The world goes on behind the popup.
    EXPECT_EQ(k.f.world().time().timeScale(), 1.0f);

    k.L().gm->OnResume();
    k.f.Frames(1);
    EXPECT_FALSE(input.gameplayBlocked());
    EXPECT_EQ(input.GetAxis("Vertical"), 1.0f);
    // The drag of 30 made before the pause, read as half of full deflection.
    EXPECT_EQ(k.L().stick->Horizontal(), 0.5f);
    EXPECT_TRUE(input.GetKey("Space"));  // held through the popup, held after it
    k.Tap("E");
    EXPECT_EQ(k.clicks["action"], 1);
}

TEST(HudKeysTest, OutcomePopupsHoldTheControlsBackAndTheNextSceneStartsFree) {
    for (bool success : {true, false}) {
        SCOPED_TRACE(success ? "success" : "fail");
        KeysLevel k;
        k.input().SetAxis("Horizontal", -1.0f);
        if (success)
            k.L().gm->onSuccess();
        else
            k.L().gm->onFail();
        // 95 frames are 1.9 s and ten more make 2.1 s, on either side of the 2 s before the popup.
        // The controls stay free until then.
        k.f.Frames(95);
        EXPECT_FALSE(k.input().gameplayBlocked());  // no popup yet
        k.f.Frames(10);
        EXPECT_TRUE(k.input().gameplayBlocked());
        EXPECT_EQ(k.input().GetAxis("Horizontal"), 0.0f);

        // Removes the level while its popup is still up. The input belongs to the world and
        // outlives the level, so a block left on would carry into the next scene.
        k.f.world().Destroy(*k.L().root);
        k.f.Frames(1);
        EXPECT_FALSE(k.input().gameplayBlocked());
        EXPECT_EQ(k.input().GetAxis("Horizontal"), -1.0f);
    }
}

}  // namespace
