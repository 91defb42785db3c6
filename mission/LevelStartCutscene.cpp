#include "mission/LevelStartCutscene.h"

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tags.h"
#include "engine/core/World.h"

namespace mission {

namespace {

constexpr glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};
// Below this a length has no usable direction, and two directions whose angle has a sine
// below it have no usable rotation axis.
constexpr float kTiny = 1e-5f;

// NaN gives 0: a broken factor leaves the camera where it is rather than at NaN for good.
float Clamp01(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

glm::vec3 Lerp(const glm::vec3& from, const glm::vec3& to, float t) {
    return from + (to - from) * t;
}

// A unit axis at right angles to the unit vector `dir`, as close to world up as possible,
// so that a half turn between opposite positions swings the camera round sideways rather
// than through the floor.
glm::vec3 PerpendicularAxis(const glm::vec3& dir) {
    glm::vec3 axis = kWorldUp - dir * glm::dot(dir, kWorldUp);
    if (glm::length(axis) < kTiny) axis = glm::vec3(1.0f, 0.0f, 0.0f) - dir * dir.x;
    return glm::normalize(axis);
}

// Position vectors as directions from the origin: the angle between them and their lengths
// are interpolated separately. glm's own vector slerp expects unit vectors, which positions
// are not. Where a direction is missing (a zero vector) or the two are parallel, the
// straight line is the same path, so it is taken.
glm::vec3 Slerp(const glm::vec3& from, const glm::vec3& to, float t) {
    const float fromLength = glm::length(from);
    const float toLength = glm::length(to);
    if (fromLength < kTiny || toLength < kTiny) return Lerp(from, to, t);
    const glm::vec3 fromDir = from / fromLength;
    const glm::vec3 toDir = to / toLength;
    const glm::vec3 normal = glm::cross(fromDir, toDir);
    const float sine = glm::length(normal);
    const float cosine = glm::dot(fromDir, toDir);
    glm::vec3 axis;
    float angle = 0.0f;
    if (sine >= kTiny) {
        axis = normal / sine;
        // atan2 keeps small angles and angles near a half turn exact, where acos does not.
        angle = std::atan2(sine, cosine);
    } else if (cosine > 0.0f) {
        return Lerp(from, to, t);
    } else {
        axis = PerpendicularAxis(fromDir);
        angle = glm::pi<float>();
    }
    const float length = fromLength + (toLength - fromLength) * t;
    return glm::angleAxis(angle * t, axis) * fromDir * length;
}

}  // namespace

void LevelStartCutscene::Start() {
    if (UsePlayerTarget) {
        if (engine::GameObject* player = world().FindWithTag(engine::tags::kPlayer))
            Target = &player->transform();
    }
    if (cutSceneType == CutSceneType::Animated)
        engine::Ref<engine::Animator>(GetComponent<engine::Animator>())->setEnabled(true);
}

void LevelStartCutscene::Update() {
    const float dt = world().time().deltaTime();
    const float t = Clamp01(Speed * 0.1f * dt);
    engine::Transform& self = transform();
    switch (cutSceneType) {
        case CutSceneType::none:
        case CutSceneType::Animated:
            return;
        case CutSceneType::lerpFwd: {
            const glm::vec3 target = Target->position();
            if (glm::distance(self.position(), target) > StopDistance)
                self.setPosition(Lerp(self.position(), target, t));
            return;
        }
        case CutSceneType::lerpBwd:
            // The child rides along with the camera, so this is a steady glide, not an
            // approach: there is nothing to stop at.
            self.setPosition(
                Lerp(self.position(), gameObject().GetChild(0).transform().position(), t));
            return;
        case CutSceneType::slerp: {
            const glm::vec3 target = Target->position();
            if (glm::distance(self.position(), target) > StopDistance)
                self.setPosition(Slerp(self.position(), target, t));
            return;
        }
        case CutSceneType::rotateAround:
            self.RotateAround(Target->position(), kWorldUp, Speed * 10.0f * dt);
            return;
    }
}

}  // namespace mission
