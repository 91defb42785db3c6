// The animated UI element: its intro runs on the real-time clock, also with the game's time
// stopped, and rests exactly on its last pose.
#include "quiz/ZorvAnimateUI.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/SceneManager.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::TempAssets;
using testing_support::TestWorld;

// grow: the element's x from 0 to 100 over `length` seconds.
std::string Grow(double length) {
    // The empty path makes the track move the animated object itself. The length appears twice, as
    // the clip's length and as the time of the last key, so the end pose falls exactly on the end.
    return R"({"length": )" + std::to_string(length) +
           R"(, "tracks": [{"path": "", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": )" +
           std::to_string(length) + R"(, "value": [100, 0, 0]}]}]})";
}

class ZorvAnimateUITest : public testing::Test {
  protected:
    // The clip has to be written and the assets set before the scene loads, because the scene
    // names the clip. With playAutomatically off, nothing but the element under test can start it.
    void Load(double length, const std::string& intro, bool active = true) {
        assets.Write("clips/grow.json", Grow(length));
        world->scenes().SetAssets(assets.files());
        world.LoadSceneJson("s", std::string(R"({"objects": [{"name": "Panel", "active": )") +
                                     (active ? "true" : "false") +
                                     R"(, "components": [
            {"type": "engine::Animation", "fields": {"clip": "grow", "playAutomatically": false}},
            {"type": "quiz::ZorvAnimateUI", "fields": {"introAnimation": ")" +
                                     intro + R"("}}]}]})");
    }
    engine::GameObject& panel() { return world.Object("Panel"); }
    float x() { return panel().transform().localPosition.x; }
    quiz::ZorvAnimateUI& ui() { return *panel().GetComponent<quiz::ZorvAnimateUI>(); }

    TempAssets assets;
    TestWorld world;
};

TEST_F(ZorvAnimateUITest, WithTheGameStoppedAHalfSecondIntroEndsInHalfASecondOfRealTime) {
    // Game time now stands still, so any movement of the panel has to come from real time.
    world->time().setTimeScale(0.0f);
    Load(0.5, "grow");
    world.Frames(1);
    EXPECT_TRUE(ui().isAnimating);
    world.Frames(12, 0.02);  // 0.24 s in
    EXPECT_NEAR(x(), 44.0f, 5.0f);
    // Brings the total to 0.52 s, just past the end of the clip.
    world.Frames(14, 0.02);
    EXPECT_FALSE(ui().isAnimating);
    EXPECT_FLOAT_EQ(x(), 100.0f);
}

TEST_F(ZorvAnimateUITest, AnOvershootingLastFrameRestsExactlyOnTheEndPose) {
    Load(1.0, "grow");
    world.Frames(1);
    world.Frames(3, 0.4);  // 0.4, 0.8, then 1.2: past the end
    EXPECT_FALSE(ui().isAnimating);
    EXPECT_FLOAT_EQ(x(), 100.0f);
    // Further frames must leave the finished pose alone.
    world.Frames(5);
    EXPECT_FLOAT_EQ(x(), 100.0f);
}

TEST_F(ZorvAnimateUITest, WithoutAnIntroEnablingChangesNothing) {
    // Loaded switched off, so that the SetActive below is the enabling being tested.
    Load(1.0, "", false);
    panel().SetActive(true);
    world.Frames(10);
    EXPECT_FALSE(ui().isAnimating);
    EXPECT_FLOAT_EQ(x(), 0.0f);
}

TEST_F(ZorvAnimateUITest, EnablingAgainRestartsTheIntroFromItsStart) {
    Load(1.0, "grow");
    world.Frames(60);
    EXPECT_FLOAT_EQ(x(), 100.0f);
    panel().SetActive(false);
    panel().SetActive(true);
    // One frame into the second run x must be near the start again. Without a rewind it would
    // still be 100.
    world.Frames(1);
    EXPECT_TRUE(ui().isAnimating);
    EXPECT_LT(x(), 10.0f);
}

}  // namespace
