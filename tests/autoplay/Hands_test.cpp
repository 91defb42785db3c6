/*
 * Checks two rules of Hands: a press that the constructor's callback refuses does not reach the
 * world's input, and a stick stays pushed only while something sets it. The text the callback
 * returns is kept as lastRefusal.
 */
#include "autoplay/Hands.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr const char* kScene = R"({"objects": [{"name": "Button"}]})";

TEST(HandsTest, ARefusedPressReachesNothingAndSaysWhy) {
    testing_support::TestWorld tw;
    tw.LoadSceneJson("s", kScene);
    autoplay::Hands hands(tw.world(), [](const engine::World&, const engine::GameObject&) {
        return std::string("not on screen");
    });
    hands.BeginFrame();
    EXPECT_FALSE(hands.Press(tw.Object("Button")));
    EXPECT_EQ(hands.lastRefusal(), "not on screen");
    tw.Frames(1);
    EXPECT_TRUE(tw->input().TakePresses().empty());
}

TEST(HandsTest, AStickNoSkillHoldsIsLetGo) {
    testing_support::TestWorld tw;
    tw.LoadSceneJson("s", kScene);
    autoplay::Hands hands(tw.world(), nullptr);
    hands.BeginFrame();
    hands.Stick({0.0f, 2.0f});
    hands.EndFrame();
    // The push of 2 reads as 1, so the axis is held to its full deflection.
    EXPECT_FLOAT_EQ(tw->input().GetAxis("Vertical"), 1.0f);
    // A frame without a Stick call: by its end the axis must be back at 0.
    hands.BeginFrame();
    hands.EndFrame();
    EXPECT_FLOAT_EQ(tw->input().GetAxis("Vertical"), 0.0f);
}

}  // namespace
