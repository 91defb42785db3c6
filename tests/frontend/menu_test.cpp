// The main menu and its share button: what each button asks of the ads, the platform and
// the Android bridge, and the one-second close of the exit popup in game time.
#include "frontend/menu.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/platform/DesktopAndroidBridge.h"
#include "engine/scene/SceneManager.h"
#include "frontend/StoreLinks.h"
#include "frontend/share.h"
#include "tests/support/LevelFixture.h"

namespace {

using engine::DesktopAndroidBridge;
using engine::JavaObject;
using engine::JavaValue;
using Kind = engine::DesktopAndroidBridge::Kind;
using testing_support::LevelFixture;

// Puts the menu and its share button on one object, with a recording Android bridge as the world's
// service. The fields are filled in before the first frame, and each test runs that frame before
// pressing anything.
class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        f.world().SetService<engine::AndroidBridge>(&bridge);
        // Gives the active scene the name "Menu", which lets a test tell staying on the menu from
        // having left it.
        f.world().AdoptScene(std::make_unique<engine::Scene>("Menu"));
        engine::World& world = f.world();
        engine::GameObject& object = world.CreateGameObject("Menu");
        popup = &world.CreateGameObject("ExitPopup");
        popup->SetActive(false);
        note = &world.CreateGameObject("CopiedNote");
        note->SetActive(false);
        m = object.AddComponent<frontend::menu>();
        m->exitpopup = popup;
        s = object.AddComponent<frontend::share>();
        s->copiedNote = note;
    }
    // The bridge is declared after the fixture and so is destroyed before it; clearing the service
    // keeps the world from holding a pointer to a dead bridge.
    void TearDown() override { f.world().SetService<engine::AndroidBridge>(nullptr); }

    std::string Scene() { return f.world().scenes().activeSceneName(); }
    // Picks out the interstitials in call order, because the recorded calls can also hold other
    // kinds, such as the "ready?" question.
    std::vector<engine::ScriptedAds::Call> Interstitials() {
        std::vector<engine::ScriptedAds::Call> shown;
        for (const auto& c : f.ads.calls())
            if (c.what == "interstitial") shown.push_back(c);
        return shown;
    }

    // Must stay above the bridge, which is constructed with this fixture's log.
    LevelFixture f;
    DesktopAndroidBridge bridge{f.log()};
    frontend::menu* m = nullptr;
    frontend::share* s = nullptr;
    engine::GameObject* popup = nullptr;
    engine::GameObject* note = nullptr;
};

TEST_F(MenuTest, StartSetsTimeScaleOneAndLandscapeLeft) {
    f.world().time().setTimeScale(0.00001f);  // left from a level's fail popup
    f.Frames(1);
    EXPECT_FLOAT_EQ(f.world().time().timeScale(), 1.0f);
    EXPECT_EQ(f.platform().orientation(), engine::ScreenOrientation::LandscapeLeft);
}

TEST_F(MenuTest, PlayAsksForInterstitialThreeAndLoadsLevelSelectionWithoutWaiting) {
    f.Frames(1);
    // Nothing in the test answers or closes the ad, so reaching the level selection one frame
    // later shows that play() does not wait for it.
    m->play();
    f.Frames(1);
    EXPECT_EQ(Scene(), "levelselecion");
    EXPECT_EQ(Interstitials(), (std::vector<engine::ScriptedAds::Call>{{"interstitial", 3}}));
    // No rewarded video is asked about first.
    for (const auto& c : f.ads.calls())
        EXPECT_NE(c.what, "ready?");
}

TEST_F(MenuTest, RateOpensTheGamesStorePageWithNoAdAndNoSound) {
    f.Frames(1);
    m->rateus();
    EXPECT_EQ(f.platform().openedURLs(),
              std::vector<std::string>{std::string(frontend::StoreLinks::game)});
    EXPECT_TRUE(Interstitials().empty());
    EXPECT_EQ(f.audio().Count(LevelFixture::kClick), 0u);
}

TEST_F(MenuTest, ExitThenNoHidesThePopupExactlyOneSecondOfGameTimeLater) {
    f.Frames(1);
    m->exit();
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(Interstitials(), (std::vector<engine::ScriptedAds::Call>{{"interstitial", 0}}));
    // At half speed the second takes 2 s of real time: the wait is in game time.
    f.world().time().setTimeScale(0.5f);
    m->exitno();
    // A frame is 0.02 s, which at half speed is 0.01 s of game time: 99 frames give 0.99 s and the
    // next one completes the second.
    f.Frames(99);  // 0.99 s of game time
    EXPECT_TRUE(popup->activeSelf());
    f.Frames(1);
    EXPECT_FALSE(popup->activeSelf());
}

// Reopening does not cancel the close that exitno() has scheduled. At 0.02 s a frame, 25 frames
// pass before the second exit() and 24 after it, 0.98 s in all, so the popup is still up; the 50th
// frame hides it.
TEST_F(MenuTest, ExitAgainWithinTheSecondLeavesThePopupOnlyUntilThePendingClose) {
    f.Frames(1);
    m->exit();
    m->exitno();
    f.Frames(25);  // 0.5 s
    m->exit();
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(Interstitials().size(), 2u);
    f.Frames(24);
    EXPECT_TRUE(popup->activeSelf());
    f.Frames(1);
    EXPECT_FALSE(popup->activeSelf());
    // Two more seconds pass to show that the popup stays hidden and nothing brings it back.
    f.Frames(100);
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(MenuTest, ExitThenYesQuitsAtOnce) {
    f.Frames(1);
    m->exit();
    m->exityes();
    EXPECT_EQ(f.platform().quitRequests(), 1);
}

TEST_F(MenuTest, TheBackKeyOnTheMenuDoesNothing) {
    f.Frames(1);
    m->exit();
    // Sends the press and then the release, with three frames after each, so a reaction to either
    // edge or to holding the key would show.
    for (bool down : {true, false}) {
        f.world().input().QueueKey("Escape", down);
        f.Frames(3);
    }
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(f.platform().quitRequests(), 0);
    // The one interstitial is from exit() itself; the key added none.
    EXPECT_EQ(Interstitials().size(), 1u);
}

TEST_F(MenuTest, ShareSendsAPlainTextIntentWithSubjectAndAddressAsSeparateExtras) {
    f.Frames(1);
    s->shareus();
    const std::string address(frontend::StoreLinks::game);
    // The first object the bridge hands out has number 1, and the intent is the first thing
    // created.
    const JavaObject intent{1};
    const auto& r = bridge.records();
    // An assertion that stops the test, because the checks below index the records up to 9.
    ASSERT_EQ(r.size(), 10u);
    struct Expected {
        Kind kind;
        std::string name;
        std::vector<JavaValue> args;
    };
    // The order matters as well as the content: each constant is read from the Intent class just
    // before the call that uses its value, and the activity is fetched right before it is started.
    const std::vector<Expected> expected{
        {Kind::New, "android.content.Intent", {}},
        {Kind::Static, "android.content.Intent", {std::string("ACTION_SEND")}},
        {Kind::Call, "setAction", {std::string("android.intent.action.SEND")}},
        {Kind::Call, "setType", {std::string("text/plain")}},
        {Kind::Static, "android.content.Intent", {std::string("EXTRA_SUBJECT")}},
        {Kind::Call,
         "putExtra",
         {std::string("android.intent.extra.SUBJECT"),
          std::string("Hi Guys Download This Game At")}},
        {Kind::Static, "android.content.Intent", {std::string("EXTRA_TEXT")}},
        {Kind::Call, "putExtra", {std::string("android.intent.extra.TEXT"), address}},
        {Kind::Activity, "", {}},
        {Kind::Call, "startActivity", {intent}},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        EXPECT_EQ(r[i].kind, expected[i].kind);
        EXPECT_EQ(r[i].name, expected[i].name);
        EXPECT_EQ(r[i].args, expected[i].args);
    }
    EXPECT_EQ(r[0].object, intent);
    // These are the calls that configure the intent: setAction, setType and the two putExtra
    // calls.
    for (std::size_t i : {2u, 3u, 5u, 7u})
        EXPECT_EQ(r[i].object, intent) << i;
    // startActivity goes to the current activity, not the intent; no chooser anywhere.
    EXPECT_EQ(r[9].object, r[8].object);
    EXPECT_NE(r[9].object, intent);
    for (const auto& rec : r) {
        EXPECT_EQ(rec.name.find("Chooser"), std::string::npos);
        for (const JavaValue& v : rec.args)
            EXPECT_NE(v, JavaValue(std::string("android.intent.action.CHOOSER")));
    }
}

TEST_F(MenuTest, ShareOnTheDesktopCopiesTheInvitationAndShowsTheNoteForItsTime) {
    f.Frames(1);
    s->shareus();
    EXPECT_EQ(f.platform().clipboardCopies(),
              std::vector<std::string>{"Hi Guys Download This Game At " +
                                       std::string(frontend::StoreLinks::game)});
    EXPECT_TRUE(note->activeSelf());
    f.Frames(50);
    // At 0.02 s a frame the note lasts 100 frames, or 2 s. The second press comes after 50, so
    // without a restart the note would be gone 50 frames later; it is still shown after 99 and
    // hidden on the 100th.
    s->shareus();  // a second press shows it for its full time again
    f.Frames(99);
    EXPECT_TRUE(note->activeSelf());
    f.Frames(1);
    EXPECT_FALSE(note->activeSelf());
}

TEST_F(MenuTest, ABridgeThatFailsAtAnyStepEndsTheShareWithNothingSent) {
    f.Frames(1);
    // Ten steps match the ten bridge calls of a complete share, so each of them fails once. A
    // change in the number of calls has to be followed here.
    for (int step = 0; step < 10; ++step) {
        SCOPED_TRACE("failing at call " + std::to_string(step));
        DesktopAndroidBridge failing{f.log()};
        failing.failAt = step;
        f.world().SetService<engine::AndroidBridge>(&failing);
        EXPECT_THROW(s->shareus(), engine::AndroidBridgeError);
        // The failing call is not recorded: failing at step 3 leaves records 0 to 2, which also
        // shows that no call follows the failure.
        EXPECT_EQ(failing.records().size(), static_cast<std::size_t>(step));
        for (const auto& rec : failing.records())
            EXPECT_NE(rec.name, "startActivity");
        // The copy and the note come only after the bridge calls have succeeded, so an exception
        // at any step leaves both untouched.
        EXPECT_TRUE(f.platform().clipboardCopies().empty());
        EXPECT_FALSE(note->activeSelf());
    }
    // The last failing bridge went out of scope with the loop, so the fixture's own one has to
    // take its place.
    f.world().SetService<engine::AndroidBridge>(&bridge);
}

}  // namespace
