#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// A move shorter than this gets nowhere: a blocked controller stops trying there. The same
// margin by which a lifted walk must beat a flat one to be taken.
constexpr float kStuck = 1e-4f;
}  // namespace

struct CharacterController::Attempt {
    glm::vec3 pos{0.0f};
    std::uint8_t flags = None;
    // How far it got along the horizontal motion.
    float progress = 0.0f;
    // Where the final downward sweep met ground, if it did.
    bool landed = false;
    glm::vec3 landNormal{0.0f};
    glm::vec3 landPoint{0.0f};
};

std::uint8_t CharacterController::Move(const glm::vec3& motion) {
    if (!isActiveAndEnabled() || !physics_) {
        world().log().Warning("CharacterController.Move on a controller that is not active ('" +
                              gameObject().Path() + "')");
        return None;
    }
    if (!std::isfinite(motion.x + motion.y + motion.z)) {
        world().log().Warning("CharacterController.Move with a motion that is not a number ('" +
                              gameObject().Path() + "')");
        return None;
    }
    PhysicsWorld& physics = *physics_;
    const glm::vec3 start = physics.CharacterCenter(*this);
    glm::vec3 pos = physics.Depenetrate(*this, start);

    // Long moves go in strides short enough that a slope within the step height, or the
    // top of a ledge, is met by the step-up rather than passed over.
    const glm::vec3 across(motion.x, 0.0f, motion.z);
    const float length = glm::length(across);
    const float size = std::max(physics.CharacterSize(*this).x, 0.01f);
    const float stride =
        std::max(0.5f * (stepOffset > 0.0f ? std::min(stepOffset, size) : size), 0.02f);
    const int strides =
        length > 0.0f ? std::clamp(static_cast<int>(std::ceil(length / stride)), 1, 64) : 1;
    std::uint8_t flags = None;
    for (int i = 0; i < strides; ++i) {
        Attempt a = Stride(pos, across / static_cast<float>(strides),
                           motion.y / static_cast<float>(strides));
        // Blocked where it stands: the strides left would start from the same place and
        // meet the same wall, sweep for sweep.
        const bool stuck = (a.flags & Sides) && glm::length(a.pos - pos) < kStuck;
        pos = a.pos;
        flags |= a.flags;
        if (stuck) break;
        // Grounded describes the end of the move.
        if (i + 1 < strides) flags &= static_cast<std::uint8_t>(~Below);
    }
    physics.PlaceCharacter(*this, start, pos);
    flags_ = flags;
    return flags;
}

CharacterController::Attempt CharacterController::Stride(const glm::vec3& from,
                                                         const glm::vec3& across,
                                                         float vertical) const {
    Attempt flat = Walk(from, across, vertical, 0.0f);
    if (!(flat.flags & Sides) || !(stepOffset > 0.0f) || vertical > 0.0f) return flat;
    // Blocked: try again lifted by the step height, and keep that if it got further and
    // came down on something no higher than a step that one can stand on.
    Attempt lifted = Walk(from, across, vertical, stepOffset, flat.progress + kStuck);
    if (!(lifted.progress > flat.progress + kStuck)) return flat;
    if (!lifted.landed) return lifted;
    const float feet = from.y - physics_->CharacterSize(*this).y;
    if (lifted.landPoint.y - feet > stepOffset + 1e-3f) return flat;
    return Footing(lifted, across) ? lifted : flat;
}

CharacterController::Attempt CharacterController::Walk(const glm::vec3& from,
                                                       const glm::vec3& across, float vertical,
                                                       float rise, float beat) const {
    PhysicsWorld& physics = *physics_;
    const float gap = std::max(skinWidth, 0.001f);
    Attempt a;
    a.pos = from;

    // Up: the step lift, and any upward part of the motion.
    const float up = rise + std::max(vertical, 0.0f);
    float raised = 0.0f;
    if (up > 0.0f) {
        // Each sweep reaches a gap further than the move, so that it ends a gap short of
        // what it meets instead of touching it.
        auto hit = physics.SweepCharacter(*this, a.pos, kUp * (up + gap));
        raised = hit.hit ? std::clamp(hit.distance - gap, 0.0f, up) : up;
        a.pos += kUp * raised;
        if (hit.hit && vertical > 0.0f) a.flags |= Above;
        // A ceiling right above: the lifted walk would be the flat one again.
        if (rise > 0.0f && raised < kStuck) {
            a.progress = -std::numeric_limits<float>::infinity();
            return a;
        }
    }

    // Across, sliding along what it meets. Walls are taken as upright whatever their
    // slope: climbing is the step's job, which knows the slope limit.
    const glm::vec3 level = a.pos;
    glm::vec3 remaining = across;
    for (int i = 0; i < 4; ++i) {
        const float len = glm::length(remaining);
        if (len < 1e-6f) break;
        const glm::vec3 dir = remaining / len;
        auto hit = physics.SweepCharacter(*this, a.pos, dir * (len + gap));
        if (!hit.hit) {
            a.pos += remaining;
            break;
        }
        const float advance = std::clamp(hit.distance - gap, 0.0f, len);
        a.pos += dir * advance;
        a.flags |= Sides;
        glm::vec3 wall(hit.normal.x, 0.0f, hit.normal.z);
        const float wallLength = glm::length(wall);
        if (wallLength < 1e-4f) break;
        wall /= wallLength;
        const glm::vec3 rest = dir * (len - advance);
        remaining = rest - wall * glm::dot(rest, wall);
        // Into a corner: stop rather than bounce between the walls.
        if (glm::dot(remaining, across) <= 0.0f) break;
    }
    const float acrossLength = glm::length(across);
    if (acrossLength > 0.0f) a.progress = glm::dot(a.pos - level, across / acrossLength);
    if (rise > 0.0f && !(a.progress > beat)) return a;

    // Down: undo the lift and take the downward part of the motion, stopping on ground.
    // The probe reaches a little further so that standing on ground counts as touching it.
    const float down =
        std::max(raised - std::max(vertical, 0.0f), 0.0f) + std::max(-vertical, 0.0f);
    auto hit = physics.SweepCharacter(*this, a.pos, -kUp * (down + 2.0f * gap));
    if (hit.hit) {
        a.pos -= kUp * std::clamp(hit.distance - gap, 0.0f, down);
        a.landed = true;
        a.landNormal = hit.normal;
        a.landPoint = hit.point;
        if (vertical <= 0.0f && hit.normal.y > 1e-3f) a.flags |= Below;
    } else {
        a.pos -= kUp * down;
    }
    return a;
}

bool CharacterController::Footing(const Attempt& a, const glm::vec3& across) const {
    const float limit = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
    if (a.landNormal.y >= limit - 1e-4f) return true;
    // Coming down on a ledge's edge gives a tilted normal from the capsule's round end; the
    // face just past the contact says whether it is a ledge or a steep slope.
    const float len = glm::length(across);
    if (len <= 0.0f) return false;
    const glm::vec3 probe = a.landPoint + (across / len) * 0.02f + kUp * 0.05f;
    RaycastHit hit;
    if (!physics_->Raycast(probe, -kUp, 0.1f, &hit, false, this)) return false;
    return hit.normal.y >= limit - 1e-4f;
}

void CharacterController::Describe(ClassBuilder<CharacterController>& c) {
    c.field("center", &CharacterController::center);
    c.field("radius", &CharacterController::radius);
    c.field("height", &CharacterController::height);
    c.field("stepOffset", &CharacterController::stepOffset);
    c.field("slopeLimit", &CharacterController::slopeLimit);
    c.field("skinWidth", &CharacterController::skinWidth);
}

}  // namespace engine
