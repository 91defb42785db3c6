// Clip sampling: keys and linear interpolation, the hold before the first and after the
// last key, looping against clamping, and rotations by the shorter slerp.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/ClipSampler.h"

namespace engine {
namespace {

ClipTrack Track(ClipProperty p, std::vector<ClipKey> keys) {
    ClipTrack t;
    t.property = p;
    t.keys = std::move(keys);
    return t;
}

glm::vec4 Q(float degreesY) {
    const glm::quat q = glm::angleAxis(glm::radians(degreesY), glm::vec3(0, 1, 0));
    return {q.x, q.y, q.z, q.w};
}

float YawOf(const glm::vec4& v) {
    const glm::quat q(v.w, v.x, v.y, v.z);
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
}

TEST(ClipSampler, KeysInterpolateLinearlyAndHoldOutsideThem) {
    const ClipTrack track =
        Track(ClipProperty::Position,
              {{0.5f, {0, 0, 0, 0}}, {1.0f, {10, 2, 0, 0}}, {2.0f, {10, 2, -4, 0}}});
    struct Case {
        float time;
        glm::vec3 want;
    };
    const Case cases[] = {
        {0.0f, {0, 0, 0}},    // before the first key: its value
        {0.5f, {0, 0, 0}},    // on a key
        {0.75f, {5, 1, 0}},   // halfway through the first span
        {1.0f, {10, 2, 0}},   // on the middle key
        {1.5f, {10, 2, -2}},  // second span
        {2.0f, {10, 2, -4}},  // last key
        {9.0f, {10, 2, -4}},  // after it: held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        const glm::vec4 v = ClipSampler::Sample(track, c.time);
        EXPECT_NEAR(v.x, c.want.x, 1e-5f);
        EXPECT_NEAR(v.y, c.want.y, 1e-5f);
        EXPECT_NEAR(v.z, c.want.z, 1e-5f);
    }
    const ClipTrack one = Track(ClipProperty::Color, {{0.3f, {1, 0.5f, 0.25f, 1}}});
    EXPECT_EQ(ClipSampler::Sample(one, 0.0f), glm::vec4(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(ClipSampler::Sample(one, 5.0f), glm::vec4(1, 0.5f, 0.25f, 1));
}

TEST(ClipSampler, LoopingClipsWrapAndOthersStopAtTheirLength) {
    AnimationClip clip;
    clip.length = 2.0f;
    struct Case {
        bool loop;
        double elapsed;
        float want;
        bool finished;
    };
    const Case cases[] = {
        {true, -1.0, 0.0f, false},  {true, 0.5, 0.5f, false},  {true, 2.0, 0.0f, false},
        {true, 5.25, 1.25f, false}, {false, 0.5, 0.5f, false}, {false, 1.999, 1.999f, false},
        {false, 2.0, 2.0f, true},   {false, 7.0, 2.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.loop ? "loop " : "once ") << c.elapsed);
        clip.loop = c.loop;
        EXPECT_NEAR(ClipSampler::ClipTime(clip, c.elapsed), c.want, 1e-5f);
        EXPECT_EQ(ClipSampler::Finished(clip, c.elapsed), c.finished);
    }
}

TEST(ClipSampler, RotationsSlerpTheShortWay) {
    const ClipTrack quarter = Track(ClipProperty::Rotation, {{0.0f, Q(0)}, {1.0f, Q(90)}});
    EXPECT_NEAR(YawOf(ClipSampler::Sample(quarter, 0.5f)), 45.0f, 1e-3f);
    EXPECT_NEAR(YawOf(ClipSampler::Sample(quarter, 0.25f)), 22.5f, 1e-3f);
    // 170 to -170 degrees crosses 180, not 0: the halfway pose faces backwards.
    const ClipTrack across = Track(ClipProperty::Rotation, {{0.0f, Q(170)}, {1.0f, Q(-170)}});
    EXPECT_NEAR(std::abs(YawOf(ClipSampler::Sample(across, 0.5f))), 180.0f, 1e-2f);
    // The same rotation written as its negated quaternion does not spin a full turn.
    const ClipTrack negated = Track(ClipProperty::Rotation, {{0.0f, Q(10)}, {1.0f, -Q(20)}});
    EXPECT_NEAR(YawOf(ClipSampler::Sample(negated, 0.5f)), 15.0f, 1e-3f);
    const glm::vec4 mid = ClipSampler::Sample(quarter, 0.37f);
    EXPECT_NEAR(glm::length(mid), 1.0f, 1e-5f) << "stays a unit quaternion";
}

TEST(ClipSampler, BlendWeightIsClampedAndColoursMixPerChannel) {
    const glm::vec4 a(0, 0, 0, 1);
    const glm::vec4 b(1, 0.5f, 0, 0);
    EXPECT_EQ(ClipSampler::Blend(ClipProperty::Color, a, b, 0.5f), glm::vec4(0.5f, 0.25f, 0, 0.5f));
    EXPECT_EQ(ClipSampler::Blend(ClipProperty::Color, a, b, -3.0f), a);
    EXPECT_EQ(ClipSampler::Blend(ClipProperty::Scale, a, b, 4.0f), b);
}

}  // namespace
}  // namespace engine
