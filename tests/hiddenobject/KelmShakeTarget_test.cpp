// The shake of a wrong touch: strength decaying per frame, a restart at full strength, and
// the end always at the origin.
#include "hiddenobject/KelmShakeTarget.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/hiddenobject/SearchWorld.h"

namespace {

using hiddenobject::KelmShakeTarget;

class ShakeTest : public ::testing::Test {
  protected:
    // Strength and target are set before the frame that starts the component, since the start
    // takes the strength as the default that later shakes return to.
    void SetUp() override {
        engine::GameObject& controller = s.Make("Controller");
        target = &s.Make("Board");
        target->transform().setPosition({1.0f, 2.0f, 3.0f});
        shake = controller.AddComponent<KelmShakeTarget>();
        shake->strength = {0.2f, 0.2f, 0.0f};
        shake->shakeTarget = target;
        s.Frames(1);
    }
    glm::vec3 Offset() { return target->transform().position() - glm::vec3(1, 2, 3); }

    hiddenobject_test::SearchWorld s;
    engine::GameObject* target = nullptr;
    KelmShakeTarget* shake = nullptr;
};

// The bound follows the strength: 0.2 in the first frame, then 0.16, then 0.128. After ten frames
// 0.2 * 0.8^10, about 0.021, is left.
TEST_F(ShakeTest, OffsetsShrinkByTheDecayEachFrameAndTheShakeEndsAtTheOrigin) {
    shake->StartShake();
    float limit = 0.2f;
    for (int frame = 0; frame < 10; ++frame) {
        s.Frames(1);
        const glm::vec3 off = Offset();
        EXPECT_LE(std::fabs(off.x), limit + 1e-6f) << "frame " << frame;
        EXPECT_LE(std::fabs(off.y), limit + 1e-6f) << "frame " << frame;
        EXPECT_FLOAT_EQ(off.z, 0.0f);
        limit *= 0.8f;
    }
    EXPECT_NEAR(shake->strength.x, 0.2f * std::pow(0.8f, 10.0f), 1e-6f);
    // With the ten frames before it this makes 1.2 s, past the shake time of 1 s. The exact
    // comparison holds because the end sets the origin itself, not an offset that has decayed
    // close to it.
    s.RunFor(1.0);
    EXPECT_FALSE(shake->isShaking);
    EXPECT_EQ(target->transform().position(), glm::vec3(1, 2, 3));
}

TEST_F(ShakeTest, ASecondShakeRestartsAtFullStrengthAndTime) {
    shake->StartShake();
    // Twenty frames are 0.4 s, so the first shake is still running, with its strength down to
    // about 0.0023. The second start has to bring back both strength and time.
    s.Frames(20);
    ASSERT_LT(shake->strength.x, 0.01f);
    shake->StartShake();
    EXPECT_EQ(shake->strength, glm::vec3(0.2f, 0.2f, 0.0f));
    EXPECT_FLOAT_EQ(shake->shakeTime, 1.0f);
}

// Used as it stands, a decay of 3 would treble the strength each frame: 0.2, 0.6, 1.8. The 40
// frames last 0.8 s and so stay inside the shake.
TEST_F(ShakeTest, ADecayAboveOneIsHeldAtOneSoOffsetsStayWithinTheStrength) {
    shake->decay = 3.0f;
    shake->StartShake();
    for (int frame = 0; frame < 40; ++frame) {
        s.Frames(1);
        ASSERT_TRUE(std::isfinite(Offset().x));
        ASSERT_LE(std::fabs(Offset().x), 0.2f + 1e-6f);
    }
    s.RunFor(1.0);
    EXPECT_EQ(target->transform().position(), glm::vec3(1, 2, 3));
}

TEST_F(ShakeTest, AShakeWithoutStrengthStillEnds) {
    // The default is cleared, not strength, because StartShake copies the default over strength.
    // The shake must then end by its time alone.
    shake->strengthDefault = glm::vec3(0.0f);
    shake->StartShake();
    s.RunFor(1.1);
    EXPECT_FALSE(shake->isShaking);
}

TEST(ShakeDefaults, WithoutATargetTheOwnObjectShakes) {
    hiddenobject_test::SearchWorld s;
    engine::GameObject& self = s.Make("Self");
    auto* shake = self.AddComponent<KelmShakeTarget>();
    s.Frames(1);
    EXPECT_EQ(shake->shakeTarget.Get(), &self);
    EXPECT_EQ(shake->thisTransform.Get(), &self);
    EXPECT_FLOAT_EQ(shake->shakeTimeDefault, 1.0f);
}

}  // namespace
