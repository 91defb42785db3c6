// The search scene's buttons: the press effect's steps, the click, the wait and the action
// of each kind, and what an empty name or target leaves out.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneManager.h"
#include "hiddenobject/KelmButtonFunction.h"
#include "hiddenobject/KelmButtonOpenURL.h"
#include "hiddenobject/KelmShakeTarget.h"
#include "hiddenobject/KelmbuttonLoadLevel.h"
#include "tests/hiddenobject/SearchWorld.h"

namespace {

using hiddenobject::KelmButtonFunction;
using hiddenobject::KelmbuttonLoadLevel;
using hiddenobject::KelmButtonOpenURL;

// The tolerance absorbs the rounding of repeated small float steps; when names the moment in a
// failure message.
void ExpectScale(const engine::GameObject& go, glm::vec3 want, const char* when) {
    const glm::vec3 got = go.transform().localScale;
    EXPECT_NEAR(got.x, want.x, 1e-4f) << when;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << when;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << when;
}

TEST(PressEffect, JumpsToTenPercentMoreAndShrinksOnEachPhysicsStep) {
    hiddenobject_test::SearchWorld s;
    engine::GameObject& go = s.Make("Play");
    go.transform().localScale = {2, 1, 1};
    auto* button = go.AddComponent<KelmButtonFunction>();
    s.Frames(1);
    button->OnMouseDown();
    // The touch multiplies each axis by 1.1. After it, each step takes 0.02 off x and writes the
    // result to y as well, so y goes from 1.1 to 2.18 while z keeps 1.1.
    ExpectScale(go, {2.2f, 1.1f, 1.1f}, "at the touch");
    s.Frames(1);
    ExpectScale(go, {2.18f, 2.18f, 1.1f}, "after one step");
    s.Frames(1);
    ExpectScale(go, {2.16f, 2.16f, 1.1f}, "after two steps");
    // Down to 2.02 after nine steps; the next check ends the effect.
    s.Frames(7);
    // Nine steps have run by now: 2.2 - 9 * 0.02 = 2.02.
    ExpectScale(go, {2.02f, 2.02f, 1.1f}, "after nine steps");
    s.Frames(2);
    // The end puts the authored scale back rather than stepping to it, so the comparison can be
    // exact and y is 1 again.
    EXPECT_EQ(go.transform().localScale, glm::vec3(2, 1, 1));
}

TEST(PressEffect, QuickPressesNeverLeaveTheButtonGrown) {
    hiddenobject_test::SearchWorld s;
    engine::GameObject& go = s.Make("Play");
    auto* button = go.AddComponent<KelmButtonFunction>();
    s.Frames(1);
    for (int i = 0; i < 5; ++i) {
        button->OnMouseDown();
        // From scale 1 the effect needs about five steps, so after two frames the next press lands
        // while it is still running. If a press took the grown scale as its base, the button would
        // get larger each time.
        s.Frames(2);
    }
    s.RunFor(1.0);
    EXPECT_EQ(go.transform().localScale, glm::vec3(1));
}

TEST(PressEffect, OffLeavesTheScaleAlone) {
    hiddenobject_test::SearchWorld s;
    engine::GameObject& go = s.Make("Play");
    auto* button = go.AddComponent<KelmbuttonLoadLevel>();
    button->clickEffect = false;
    s.Frames(1);
    button->OnMouseDown();
    EXPECT_EQ(go.transform().localScale, glm::vec3(1));
}

// A button wired to send StartShake to a second object after 0.3 s, with its click played by a
// third. The shake component serves as receiver because its isShaking flag shows that the message
// arrived. The wiring is done before the first frame.
struct FunctionRig {
    hiddenobject_test::SearchWorld s;
    engine::GameObject& go = s.Make("Start");
    engine::GameObject& target = s.Make("Controller");
    engine::GameObject& speaker = s.Make("Speaker");
    KelmButtonFunction* button = go.AddComponent<KelmButtonFunction>();
    hiddenobject::KelmShakeTarget* receiver = target.AddComponent<hiddenobject::KelmShakeTarget>();
    FunctionRig() {
        speaker.AddComponent<engine::AudioSource>();
        button->functionTarget = &target;
        button->functionName = "StartShake";
        button->functionDelay = 0.3f;
        button->soundClick = {"click"};
        button->soundSource = &speaker;
        s.Frames(1);
    }
};

TEST(ButtonFunction, ClicksAtOnceAndSendsItsMessageAfterTheDelay) {
    FunctionRig r;
    r.button->OnMouseDown();
    EXPECT_EQ(r.s.Played("click"), 1u);
    // The two waits, 0.28 and 0.32 s in total, enclose the 0.3 s delay from both sides.
    r.s.RunFor(0.28);
    EXPECT_FALSE(r.receiver->isShaking);
    r.s.RunFor(0.04);
    EXPECT_TRUE(r.receiver->isShaking);
}

TEST(ButtonFunction, AnEmptyNameOrTargetOnlyClicks) {
    // Each pass blanks one of the two settings and leaves the other valid, so either alone must
    // stop the message.
    for (bool emptyName : {true, false}) {
        FunctionRig r;
        if (emptyName)
            r.button->functionName.clear();
        else
            r.button->functionTarget = nullptr;
        r.button->OnMouseDown();
        r.s.RunFor(1.0);
        EXPECT_EQ(r.s.Played("click"), 1u);
        EXPECT_FALSE(r.receiver->isShaking);
        // Without this line a message sent and lost would look the same as one never sent.
        EXPECT_FALSE(r.s.log().Contains("no receiver"));
    }
}

TEST(ButtonFunction, ASoundSourceWithoutAudioSourceIsSilent) {
    FunctionRig r;
    // The target object carries no AudioSource, so the click has nothing to play through.
    r.button->soundSource = &r.target;
    r.button->OnMouseDown();
    EXPECT_EQ(r.s.Played("click"), 0u);
}

TEST(ButtonLoadLevel, LoadsItsSceneAfterHalfASecond) {
    hiddenobject_test::SearchWorld s;
    auto* button = s.Make("Home").AddComponent<KelmbuttonLoadLevel>();
    button->levelName = "Menu";
    s.Frames(1);
    button->OnMouseDown();
    // The scene must still be the old one at 0.46 s and the new one at 0.52 s, around the half
    // second.
    s.RunFor(0.46);
    EXPECT_NE(s.world().scenes().activeSceneName(), "Menu");
    s.RunFor(0.06);
    EXPECT_EQ(s.world().scenes().activeSceneName(), "Menu");
}

TEST(ButtonOpenURL, OpensItsPageAfterTheDelayAndNothingWhenEmpty) {
    for (const std::string& url : {std::string(KelmButtonOpenURL::kPublisherPage), std::string()}) {
        hiddenobject_test::SearchWorld s;
        auto* button = s.Make("More").AddComponent<KelmButtonOpenURL>();
        button->urlName = url;
        s.Frames(1);
        button->OnMouseDown();
        // Checked at 0.4 s and again at 0.6 s. With an empty address the second check matters
        // most: the delay has passed and still nothing was opened.
        s.RunFor(0.4);
        EXPECT_TRUE(s.platform().openedURLs().empty());
        s.RunFor(0.2);
        EXPECT_EQ(s.platform().openedURLs(),
                  url.empty() ? std::vector<std::string>{} : std::vector<std::string>{url});
    }
}

}  // namespace
