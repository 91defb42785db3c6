#include "mission/LevelStartCutscene.h"

#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "tests/support/TestWorld.h"

namespace {

using mission::CutSceneType;
using mission::LevelStartCutscene;

constexpr glm::vec3 kUp{0, 1, 0};

glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), kUp);
}

// Same orientation to within 0.01°; q and -q are the same turn. Normalised first: a
// rotation built up over many frames drifts slightly off unit length.
::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b) {
    // The turn from b to a; atan2 keeps small angles exact where acos of a dot does not.
    const glm::quat d = glm::normalize(a) * glm::inverse(glm::normalize(b));
    const float sinHalf = glm::length(glm::vec3(d.x, d.y, d.z));
    const float degrees = glm::degrees(2.0f * std::atan2(sinHalf, std::abs(d.w)));
    if (degrees < 0.01f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the rotations are " << degrees << "° apart";
}

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected,
                                float tolerance = 1e-4f) {
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

constexpr float kCameraYaw = 90.0f;

// A cutscene camera with the mover, an animator that starts switched off and a first child
// ten units behind it, and a target object. The camera faces +X (yaw 90), so that the
// child's world position differs from its local one and any turn of the camera shows.
struct CameraRig {
    explicit CameraRig(bool withChild = true, bool withAnimator = true) {
        engine::GameObject& cam = w->CreateGameObject("CutsceneCamera");
        cam.transform().setRotation(Yaw(kCameraYaw));
        camera = &cam.transform();
        if (withAnimator) {
            animator = cam.AddComponent<engine::Animator>();
            animator->setEnabled(false);
        }
        mover = cam.AddComponent<LevelStartCutscene>();
        if (withChild) w->CreateGameObject("Behind", &cam).transform().localPosition = {0, 0, -10};
        target = &w->CreateGameObject("Target").transform();
        mover->Target = target;
    }

    testing_support::TestWorld w;
    engine::Transform* camera = nullptr;
    engine::Transform* target = nullptr;
    engine::Animator* animator = nullptr;
    LevelStartCutscene* mover = nullptr;
};

TEST(LevelStartCutscene, EachKindOfMovementOnTheHandDrivenClock) {
    using T = CutSceneType;
    struct Case {
        const char* what;
        CutSceneType type;
        glm::vec3 from;
        glm::vec3 target;
        float speed;
        float stopDistance;
        double dt;  // real seconds per frame
        int frames;
        glm::vec3 to;
        float yaw = kCameraYaw;  // the camera's turn afterwards
        float timeScale = 1.0f;
        bool withTarget = true;
    };
    // Speed 2 and frames of 0.5 s give the factor 0.1; speed 5 and 1 s give 0.5.
    // clang-format off
    const Case cases[] = {
        // what, type, from, target, speed, StopDistance, dt, frames, to
        {"none stays", T::none, {1, 2, 3}, {10, 0, 0}, 2, 0, 0.5, 3, {1, 2, 3}},
        {"Animated leaves it to the animator", T::Animated, {1, 2, 3}, {10, 0, 0}, 2, 0, 0.5, 3,
         {1, 2, 3}},

        {"lerpFwd approaches", T::lerpFwd, {0, 0, 0}, {10, 0, 0}, 2, 0, 0.5, 1, {1, 0, 0}},
        // From where it is now each frame, so the steps shrink.
        {"lerpFwd steps shrink", T::lerpFwd, {0, 0, 0}, {10, 0, 0}, 2, 0, 0.5, 2, {1.9f, 0, 0}},
        {"lerpFwd beyond StopDistance", T::lerpFwd, {0, 0, 0}, {10, 0, 0}, 2, 5, 0.5, 1, {1, 0, 0}},
        {"lerpFwd at StopDistance", T::lerpFwd, {0, 0, 0}, {3, 0, 0}, 2, 3, 0.5, 10, {0, 0, 0}},
        {"lerpFwd inside StopDistance", T::lerpFwd, {1, 1, 1}, {2, 1, 1}, 2, 3, 0.5, 10, {1, 1, 1}},
        {"lerpFwd factor clamped to 1", T::lerpFwd, {0, 0, 0}, {10, 0, 0}, 100, 0, 0.5, 1,
         {10, 0, 0}},
        {"lerpFwd negative speed", T::lerpFwd, {0, 0, 0}, {10, 0, 0}, -2, 0, 0.5, 3, {0, 0, 0}},
        {"lerpFwd on scaled time", T::lerpFwd, {0, 0, 0}, {10, 0, 0}, 2, 0, 0.5, 1, {0.5f, 0, 0},
         kCameraYaw, 0.5f},

        // The child sits 10 behind the camera's facing (-X in the world): a glide of 1 per
        // frame that neither slows down nor needs a target, whatever StopDistance says.
        {"lerpBwd glides toward its child", T::lerpBwd, {0, 0, 0}, {0, 0, 0}, 2, 100, 0.5, 2,
         {-2, 0, 0}, kCameraYaw, 1.0f, false},

        // 90° apart, lengths 10 and 20: half-way is 45° at length 15.
        {"slerp turns and blends the length", T::slerp, {10, 0, 0}, {0, 0, 20}, 5, 0, 1.0, 1,
         {10.6066f, 0, 10.6066f}},
        {"slerp out of the ground plane", T::slerp, {0, 10, 0}, {10, 0, 0}, 5, 0, 1.0, 1,
         {7.0711f, 7.0711f, 0}},
        {"slerp inside StopDistance", T::slerp, {10, 0, 0}, {0, 0, 10}, 5, 15, 1.0, 4, {10, 0, 0}},
        // No direction to turn from or to, or no turn: the straight line.
        {"slerp from the origin", T::slerp, {0, 0, 0}, {10, 0, 0}, 5, 0, 1.0, 1, {5, 0, 0}},
        {"slerp toward the origin", T::slerp, {0, 0, 8}, {0, 0, 0}, 5, 0, 1.0, 1, {0, 0, 4}},
        {"slerp along one direction", T::slerp, {2, 0, 0}, {10, 0, 0}, 5, 0, 1.0, 1, {6, 0, 0}},
        // Opposite directions: a half turn sideways about world up, or about X when the
        // two are straight above and below.
        {"slerp to the opposite side", T::slerp, {10, 0, 0}, {-20, 0, 0}, 5, 0, 1.0, 1,
         {0, 0, -15}},
        {"slerp from above to below", T::slerp, {0, 10, 0}, {0, -20, 0}, 5, 0, 1.0, 1,
         {0, 0, 15}},

        // Speed 9 for 1 s: a quarter turn about the target, and the camera turns with it.
        {"rotateAround orbits the target", T::rotateAround, {5, 0, 15}, {5, 0, 5}, 9, 0, 1.0, 1,
         {15, 0, 5}, kCameraYaw + 90},
        {"rotateAround at time scale 0", T::rotateAround, {5, 0, 15}, {5, 0, 5}, 9, 0, 1.0, 3,
         {5, 0, 15}, kCameraYaw, 0.0f},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraRig t;
        t.mover->cutSceneType = c.type;
        t.mover->Speed = c.speed;
        t.mover->StopDistance = c.stopDistance;
        if (!c.withTarget) t.mover->Target = nullptr;
        t.camera->setPosition(c.from);
        t.target->setPosition(c.target);
        t.w->time().setTimeScale(c.timeScale);
        t.w.Frames(c.frames, c.dt);
        EXPECT_TRUE(Near(t.camera->position(), c.to));
        EXPECT_TRUE(SameRotation(t.camera->rotation(), Yaw(c.yaw)));
        EXPECT_FALSE(t.w.log().Contains("Exception"));
    }
}

TEST(LevelStartCutscene, RotateAroundAtSpeedThreeTurnsHalfADegreePerFrameAtSixtyFrames) {
    CameraRig rig;
    rig.mover->cutSceneType = CutSceneType::rotateAround;
    rig.mover->Speed = 3;
    rig.target->setPosition({2, 1, 2});
    rig.camera->setPosition({2, 4, 12});
    auto heading = [&] {
        const glm::vec3 d = rig.camera->position() - rig.target->position();
        return glm::degrees(std::atan2(d.x, d.z));
    };
    rig.w.Frames(1, 1.0 / 60);
    EXPECT_NEAR(heading(), 0.5f, 1e-3f);
    rig.w.Frames(59, 1.0 / 60);
    EXPECT_NEAR(heading(), 30.0f, 1e-2f);
    EXPECT_TRUE(SameRotation(rig.camera->rotation(), Yaw(kCameraYaw + 30)));
    // An orbit: the height and the distance to the target's vertical stay.
    EXPECT_NEAR(rig.camera->position().y, 4.0f, 1e-4f);
    const glm::vec3 d = rig.camera->position() - rig.target->position();
    EXPECT_NEAR(std::hypot(d.x, d.z), 10.0f, 1e-3f);
}

TEST(LevelStartCutscene, ThePlayerBecomesTheTargetOnlyIfAskedAndActiveAtStart) {
    enum class PlayerIs { absent, inactive, active, activatedLater };
    struct Case {
        const char* what;
        PlayerIs player;
        bool usePlayerTarget;
        bool followsPlayer;
    };
    const Case cases[] = {
        {"active player, asked", PlayerIs::active, true, true},
        {"active player, not asked", PlayerIs::active, false, false},
        {"no player", PlayerIs::absent, true, false},
        {"inactive player", PlayerIs::inactive, true, false},
        // The target is picked once, when the mover starts.
        {"player switched on after the start", PlayerIs::activatedLater, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraRig t;
        t.mover->cutSceneType = CutSceneType::lerpFwd;
        t.mover->Speed = 2;
        t.mover->UsePlayerTarget = c.usePlayerTarget;
        t.target->setPosition({10, 0, 0});
        engine::GameObject* player = nullptr;
        if (c.player != PlayerIs::absent) {
            player = &t.w->CreateGameObject("Player");
            player->setTag("Player");
            player->transform().setPosition({0, 0, 10});
            player->SetActive(c.player == PlayerIs::active);
        }
        t.w.Frames(1, 0.5);
        if (c.player == PlayerIs::activatedLater) player->SetActive(true);
        t.w.Frames(1, 0.5);
        EXPECT_TRUE(Near(t.camera->position(),
                         c.followsPlayer ? glm::vec3(0, 0, 1.9f) : glm::vec3(1.9f, 0, 0)));
        EXPECT_EQ(t.mover->Target.Get(), c.followsPlayer ? &player->transform() : t.target);
    }
}

TEST(LevelStartCutscene, AnimatedSwitchesTheAnimatorOnAndTheOtherKindsLeaveItOff) {
    for (CutSceneType type : {CutSceneType::Animated, CutSceneType::none, CutSceneType::lerpFwd,
                              CutSceneType::rotateAround}) {
        SCOPED_TRACE(static_cast<int>(type));
        CameraRig t;
        t.mover->cutSceneType = type;
        t.w.Frames(1);
        EXPECT_EQ(t.animator->enabled(), type == CutSceneType::Animated);
    }
}

// A badly set up camera logs the engine's error for each frame it tries and stays put.
TEST(LevelStartCutscene, MissingPiecesAreLoggedAndTheCameraStays) {
    struct Case {
        const char* what;
        CutSceneType type;
        const char* error;
    };
    const Case cases[] = {
        {"lerpFwd without target", CutSceneType::lerpFwd, "NullReferenceException"},
        {"slerp without target", CutSceneType::slerp, "NullReferenceException"},
        {"rotateAround without target", CutSceneType::rotateAround, "NullReferenceException"},
        {"lerpBwd without child", CutSceneType::lerpBwd, "IndexOutOfRangeException"},
        {"Animated without animator", CutSceneType::Animated, "NullReferenceException"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraRig t(false, false);
        t.mover->cutSceneType = c.type;
        t.mover->Target = nullptr;
        t.camera->setPosition({3, 4, 5});
        t.w.Frames(3, 0.5);
        EXPECT_TRUE(t.w.log().Contains(c.error));
        EXPECT_TRUE(t.w.log().Contains("LevelStartCutscene"));
        EXPECT_TRUE(Near(t.camera->position(), {3, 4, 5}));
    }
}

TEST(LevelStartCutscene, AMoverFromASceneFileMovesAtTheDefaultSpeed) {
    testing_support::TestWorld w;
    w.LoadSceneJson("tour", R"({"objects": [
        {"name": "Target", "position": [10, 0, 0]},
        {"name": "Camera", "components": [{"type": "mission::LevelStartCutscene",
            "fields": {"cutSceneType": "lerpFwd", "Target": "Target", "StopDistance": 1,
                       "UseLookAt": true, "IsSkipAble": true, "offset": [0, 2, -4]}}]}
    ]})");
    auto* mover = w.Object("Camera").GetComponent<LevelStartCutscene>();
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->Speed, 1.0f);
    // Speed 1 for 1 s: a tenth of the way.
    w.Frames(1, 1.0);
    EXPECT_TRUE(Near(w.Object("Camera").transform().position(), {1, 0, 0}));
}

}  // namespace
