// The speech-bubble kit: several bubbles at once, each ending with its lifetime or with
// its object, placed over its object through the camera and hidden behind it.
#include "engine/kits/SpeechBubbles.h"

#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "tests/support/TestWorld.h"

namespace {

// Builds a kit and a camera on separate objects and runs one frame before each test body. The
// camera keeps its starting pose, which looks along +Z from the origin, so a speaker at z 10 is in
// front of it and one at z -10 is behind.
class SpeechBubblesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kit = w->CreateGameObject("Bubbles").AddComponent<engine::SpeechBubbles>();
        camObject = &w->CreateGameObject("Camera");
        cam = camObject->AddComponent<engine::Camera>();
        w.Frames(1);
    }
    int Add(engine::GameObject& g, float life, int style = 0) {
        return kit->AddSpeechBubble(&g.transform(), "Hi", style, life, glm::vec4(1), glm::vec3(0));
    }
    testing_support::TestWorld w;
    engine::SpeechBubbles* kit = nullptr;
    engine::GameObject* camObject = nullptr;
    engine::Camera* cam = nullptr;
    const engine::Viewport view{0, 0, 800, 600};
};

TEST_F(SpeechBubblesTest, RegistersItselfAndLogsEveryBubble) {
    EXPECT_EQ(w->Service<engine::SpeechBubbles>(), kit);
    engine::GameObject& mum = w->CreateGameObject("Mum");
    Add(mum, 2, 2);
    EXPECT_TRUE(w.log().Contains("Speech bubble 1 (angry) over Mum: Hi"));
    w->Destroy(kit->gameObject());
    w.Frames(1);
    EXPECT_EQ(w->Service<engine::SpeechBubbles>(), nullptr);
}

TEST_F(SpeechBubblesTest, EachBubbleEndsWithItsLifetimeInGameTimeOrWithItsObject) {
    engine::GameObject& mum = w->CreateGameObject("Mum");
    engine::GameObject& kid = w->CreateGameObject("Kid");
    Add(mum, 1);
    // Mum ends up with two bubbles at once, so a second bubble on the same object adds to the
    // first and does not replace it.
    Add(kid, 3);
    // A lifetime of 0 takes the kit's own.
    Add(mum, 0);
    EXPECT_EQ(kit->bubbles().size(), 3u);
    // Just past one second, so the 1 s bubble is gone while Kid's has almost two seconds left.
    // Destroying Kid below must therefore end that bubble early.
    w.RunFor(1.05);
    EXPECT_EQ(kit->bubbles().size(), 2u);
    w->Destroy(kid);
    w.Frames(2);
    ASSERT_EQ(kit->bubbles().size(), 1u);
    EXPECT_EQ(kit->bubbles()[0].follow.Get(), &mum.transform());
    w.RunFor(2.0);
    EXPECT_TRUE(kit->bubbles().empty());
}

TEST_F(SpeechBubblesTest, APlacedBubbleFollowsItsObjectAndIsHiddenBehindTheCamera) {
    engine::GameObject& mum = w->CreateGameObject("Mum");
    mum.transform().setPosition({0, 0, 10});
    Add(mum, 5);
    auto seen = kit->Visible(*cam, view);
    ASSERT_EQ(seen.size(), 1u);
    // Straight ahead lands on the middle of the 800 by 600 view: 400, 300.
    EXPECT_NEAR(seen[0].at.x, 400.0f, 0.5f);
    EXPECT_NEAR(seen[0].at.y, 300.0f, 0.5f);
    // No frame runs between the move and the next query, so Visible has to place bubbles from
    // where the object is at the call.
    mum.transform().setPosition({2, 0, 10});
    seen = kit->Visible(*cam, view);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_GT(seen[0].at.x, 450.0f);
    mum.transform().setPosition({0, 0, -10});
    EXPECT_TRUE(kit->Visible(*cam, view).empty());
    // Still there: it shows again once the speaker is in front.
    mum.transform().setPosition({0, 0, 10});
    EXPECT_EQ(kit->Visible(*cam, view).size(), 1u);
}

}  // namespace
