#include "engine/kits/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

namespace {

constexpr float kTwoPi = 2.0f * glm::pi<float>();
// A target that moves further than this in one frame was put there, not walked.
constexpr float kJump = 3.0f;
// Slower than this the target is standing, and its heading says nothing.
constexpr float kWalking = 0.5f;
// Kept between the camera's sphere and the wall it was pulled in by.
constexpr float kGap = 0.02f;
// Rising over a wall: the share of the distance that is room enough, the rises tried
// (evenly up to liftOverWalls), how fast it rises and settles (radians per second), and the
// steepest it looks down.
constexpr float kEnoughRoom = 0.6f;
constexpr int kLiftTries = 3;
constexpr float kLiftRate = 1.5f;
constexpr float kSteepest = 80.0f;

float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

float Wrap(float radians) {
    return std::remainder(radians, kTwoPi);
}

}  // namespace

glm::vec3 FollowCamera::pivot() const {
    const Transform* t = target.Get();
    return t ? t->position() + glm::vec3(0.0f, height, 0.0f) : transform().position();
}

void FollowCamera::SnapBehind() {
    snap_ = true;
}

void FollowCamera::OnEnable() {
    snap_ = true;
}

void FollowCamera::Look(float dt) {
    const Input& input = world().input();
    const glm::vec2 drag = input.pointerDrag();
    const glm::vec2 keys(input.KeyAxis("Left", "Right"), input.KeyAxis("Down", "Up"));
    if (drag == glm::vec2(0.0f) && keys == glm::vec2(0.0f)) {
        idle_ += dt;
        return;
    }
    idle_ = 0.0f;
    // Dragging right turns the view right; dragging up, or the up key, looks up.
    const glm::vec2 turn =
        glm::radians(Finite(lookSpeed)) * drag + glm::radians(Finite(keyLookSpeed)) * dt * keys;
    yaw_ = Wrap(yaw_ + Finite(turn.x));
    pitch_ += invertLook ? Finite(turn.y) : -Finite(turn.y);
}

void FollowCamera::EaseBack(const glm::vec3& at, float dt) {
    if (!(easeBackRate > 0.0f) || idle_ < easeBackDelay) return;
    glm::vec3 moved = at - lastTarget_;
    moved.y = 0.0f;
    if (!(glm::length(moved) > kWalking * dt)) return;
    const float heading = std::atan2(moved.x, moved.z);
    const float off = Wrap(heading - yaw_);
    // Full pull when walking away from the camera, none when walking across or toward it:
    // a walk toward the camera must not swing it round, and one across the view must not
    // start a spin in which the camera chases its own turn.
    const float pull = std::max(std::cos(off), 0.0f);
    yaw_ = Wrap(yaw_ + off * pull * (1.0f - std::exp(-easeBackRate * dt)));
}

float FollowCamera::Room(const glm::vec3& from, const glm::vec3& back) const {
    const float want = std::max(distance, 0.0f);
    if (!(collisionRadius > 0.0f) || !(want > 0.0f)) return want;
    RaycastHit hit;
    const GameObject* self = target ? &target->gameObject() : nullptr;
    if (!Physics::SphereCast(world(), from, collisionRadius, back, want, hit, self)) return want;
    return std::clamp(hit.distance - kGap, 0.0f, want);
}

glm::quat FollowCamera::Orientation(float lift) const {
    const float tilt = std::min(pitch_ + lift, glm::radians(kSteepest));
    return glm::angleAxis(yaw_, glm::vec3(0, 1, 0)) * glm::angleAxis(tilt, glm::vec3(1, 0, 0));
}

float FollowCamera::WantedLift(const glm::vec3& from) const {
    const float most = glm::radians(std::clamp(Finite(liftOverWalls), 0.0f, 90.0f));
    const float enough = kEnoughRoom * std::max(distance, 0.0f);
    float best = 0.0f, bestRoom = -1.0f;
    for (int i = 0; i < kLiftTries; ++i) {
        const float lift = most * static_cast<float>(i) / static_cast<float>(kLiftTries - 1);
        const float room = Room(from, -(Orientation(lift) * glm::vec3(0, 0, 1)));
        if (room >= enough) return lift;
        if (room > bestRoom + kGap) {
            best = lift;
            bestRoom = room;
        }
        if (!(most > 0.0f)) break;
    }
    return best;
}

void FollowCamera::Place(const Transform& t, float dt) {
    const float lo = glm::radians(std::clamp(Finite(minPitch), -89.0f, 89.0f));
    const float hi = std::max(lo, glm::radians(std::clamp(Finite(maxPitch), -89.0f, 89.0f)));
    pitch_ = std::clamp(pitch_, lo, hi);
    const glm::vec3 from = t.position() + glm::vec3(0.0f, Finite(height), 0.0f);
    // The rise eases toward what it needs; the sweep below keeps every frame clear of walls
    // whatever the rise is at.
    const float want = WantedLift(from);
    if (dt <= 0.0f)
        lift_ = want;
    else
        lift_ += std::clamp(want - lift_, -kLiftRate * dt, kLiftRate * dt);
    const glm::quat look = Orientation(lift_);
    const glm::vec3 forward = look * glm::vec3(0, 0, 1);
    const float room = Room(from, -forward);
    // In at once, so no frame shows the inside of a wall; out again gently.
    if (room <= distance_ || dt <= 0.0f)
        distance_ = room;
    else
        distance_ = std::min(room, distance_ + std::max(returnSpeed, 0.0f) * dt);
    transform().SetPositionAndRotation(from - forward * distance_, look);
}

void FollowCamera::LateUpdate() {
    const Transform* t = target.Get();
    if (!t) {
        if (!warned_)
            world().log().Warning("FollowCamera on '" + gameObject().Path() +
                                  "' has no target to follow");
        warned_ = true;
        return;
    }
    if (!t->gameObject().activeInHierarchy()) return;
    const float dt = std::max(world().time().deltaTime(), 0.0f);
    const glm::vec3 at = t->position();
    if (snap_ || glm::length(at - lastTarget_) > kJump) {
        const glm::vec3 f = t->forward();
        yaw_ = std::atan2(f.x, f.z);
        pitch_ = glm::radians(Finite(pitch));
        distance_ = 0.0f;
        lift_ = 0.0f;
        idle_ = 1e9f;
        snap_ = false;
        Place(*t, 0.0f);
    } else {
        if (dt > 0.0f) {
            Look(dt);
            EaseBack(at, dt);
        }
        Place(*t, dt);
    }
    lastTarget_ = at;
}

void FollowCamera::Describe(ClassBuilder<FollowCamera>& c) {
    c.field("target", &FollowCamera::target);
    c.field("distance", &FollowCamera::distance);
    c.field("height", &FollowCamera::height);
    c.field("pitch", &FollowCamera::pitch);
    c.field("minPitch", &FollowCamera::minPitch);
    c.field("maxPitch", &FollowCamera::maxPitch);
    c.field("lookSpeed", &FollowCamera::lookSpeed);
    c.field("keyLookSpeed", &FollowCamera::keyLookSpeed);
    c.field("invertLook", &FollowCamera::invertLook);
    c.field("easeBackRate", &FollowCamera::easeBackRate);
    c.field("easeBackDelay", &FollowCamera::easeBackDelay);
    c.field("collisionRadius", &FollowCamera::collisionRadius);
    c.field("returnSpeed", &FollowCamera::returnSpeed);
    c.field("liftOverWalls", &FollowCamera::liftOverWalls);
    c.op("SnapBehind", &FollowCamera::SnapBehind);
}

}  // namespace engine
