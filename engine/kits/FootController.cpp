/*
 * Turns the player's input into one physics step per frame and then reports what that step
 * achieved. Update takes a ground direction from wantedDirection, adds a fall speed carried over
 * between frames, and hands both to the CharacterController in a single Move. Only afterwards does
 * it measure the displacement, so the speed given out and sent to the animator is the distance
 * covered, not the distance asked for. The turn comes last and follows the wanted direction, even
 * when the walk itself is blocked.
 */
#include "engine/kits/FootController.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"

namespace engine {

namespace {

// Keeps a grounded character pressed onto the ground, so it follows slopes down.
constexpr float kStickDown = 2.0f;
// A stick nudge smaller than this does not turn the character.
constexpr float kTurnThreshold = 0.05f;
constexpr float kMaxFall = 50.0f;

float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

// Gives zero for a nearly vertical vector, where normalizing would divide by almost nothing;
// callers compare with exact zero to notice it.
glm::vec3 Flat(glm::vec3 v) {
    v.y = 0.0f;
    return glm::length(v) > 1e-4f ? glm::normalize(v) : glm::vec3(0.0f);
}

}  // namespace

glm::vec3 FootController::wantedDirection() const {
    glm::vec2 in{0.0f};
    if (const Joystick* stick = joystick.Get(); stick && !stick->freeze)
        in += glm::vec2(Finite(stick->Horizontal()), Finite(stick->Vertical()));
    const Input& input = world().input();
    in += glm::vec2(Finite(input.GetAxis("Horizontal")), Finite(input.GetAxis("Vertical")));
    // Only longer input is shortened: (1, 1) becomes about (0.71, 0.71), so diagonals are no
    // faster, while a half-pushed stick still walks at half speed.
    if (glm::length(in) > 1.0f) in = glm::normalize(in);
    glm::vec3 forward(0, 0, 1);
    glm::vec3 right(1, 0, 0);
    if (const Transform* cam = cameraTransform.Get()) {
        // A camera looking straight down steers by its up instead of its forward.
        forward = Flat(cam->forward());
        if (forward == glm::vec3(0.0f)) forward = Flat(cam->up());
        right = Flat(cam->right());
        if (forward == glm::vec3(0.0f) || right == glm::vec3(0.0f)) {
            forward = {0, 0, 1};
            right = {1, 0, 0};
        }
    }
    return right * in.x + forward * in.y;
}

void FootController::Start() {
    if (!gameObject().GetComponent<CharacterController>() && !warned_) {
        world().log().Warning("FootController on '" + gameObject().Path() +
                              "' has no CharacterController to move");
        warned_ = true;
    }
}

void FootController::Update() {
    auto* cc = gameObject().GetComponent<CharacterController>();
    if (!cc || !cc->isActiveAndEnabled()) return;
    const float dt = world().time().deltaTime();
    // The measured speed below divides by dt, so a paused frame must stop here.
    if (!(dt > 0.0f)) return;

    const glm::vec3 dir = wantedDirection();
    const glm::vec3 walk = dir * std::max(walkSpeed, 0.0f);
    // Positive is downwards. Being grounded resets it each frame, so stepping off a ledge starts a
    // fresh fall.
    fallSpeed_ = cc->isGrounded() ? kStickDown
                                  : std::min(fallSpeed_ + std::max(gravity, 0.0f) * dt, kMaxFall);
    const glm::vec3 before = transform().position();
    cc->Move(walk * dt - glm::vec3(0, fallSpeed_ * dt, 0));
    if (cc->collisionFlags() & CharacterController::Above) fallSpeed_ = std::max(fallSpeed_, 0.0f);
    glm::vec3 moved = transform().position() - before;
    moved.y = 0.0f;
    speed_ = glm::length(moved) / dt;

    if (glm::length(dir) > kTurnThreshold) {
        const float want = std::atan2(dir.x, dir.z);
        const glm::vec3 f = transform().forward();
        const float have = std::atan2(f.x, f.z);
        // The shorter way round: from 170 to -170 degrees the raw difference is -340, which
        // becomes 20.
        float diff = std::remainder(want - have, 2.0f * glm::pi<float>());
        const float most = glm::radians(std::max(turnSpeed, 0.0f)) * dt;
        diff = std::clamp(diff, -most, most);
        transform().setRotation(glm::angleAxis(have + diff, glm::vec3(0, 1, 0)));
    }
    if (Animator* a = animator.Get()) a->SetFloat("Speed", speed_);
}

// Update no longer runs once disabled, so the animator would otherwise keep the last walking
// speed.
void FootController::OnDisable() {
    speed_ = 0.0f;
    fallSpeed_ = 0.0f;
    if (Animator* a = animator.Get()) a->SetFloat("Speed", 0.0f);
}

void FootController::Describe(ClassBuilder<FootController>& c) {
    c.field("joystick", &FootController::joystick);
    c.field("cameraTransform", &FootController::cameraTransform);
    c.field("animator", &FootController::animator);
    c.field("walkSpeed", &FootController::walkSpeed);
    c.field("turnSpeed", &FootController::turnSpeed);
    c.field("gravity", &FootController::gravity);
}

}  // namespace engine
