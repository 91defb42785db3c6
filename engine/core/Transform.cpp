/*
 * Stores local values and derives world ones by walking up the parents, with nothing cached, so a
 * moved parent shows at once in its children. Getters combine the parent's world value with the
 * local one; setters apply the parent's inverse to get the local value back. LookAt and
 * RotateAround work in world space on top of these.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::localToWorldMatrix() const {
    // Applied right to left: scale first, then rotation, then translation.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::toMat4(localRotation) *
                      glm::scale(glm::mat4(1.0f), localScale);
    Transform* p = parent();
    return p ? p->localToWorldMatrix() * local : local;
}

glm::vec3 Transform::position() const {
    Transform* p = parent();
    return p ? glm::vec3(p->localToWorldMatrix() * glm::vec4(localPosition, 1.0f)) : localPosition;
}

void Transform::setPosition(const glm::vec3& world) {
    Transform* p = parent();
    localPosition =
        p ? glm::vec3(glm::inverse(p->localToWorldMatrix()) * glm::vec4(world, 1.0f)) : world;
}

// Composed from quaternions alone, so scale in the chain never enters the result.
glm::quat Transform::rotation() const {
    Transform* p = parent();
    return p ? p->rotation() * localRotation : localRotation;
}

void Transform::setRotation(const glm::quat& world) {
    Transform* p = parent();
    localRotation = p ? glm::inverse(p->rotation()) * world : world;
}

void Transform::SetPositionAndRotation(const glm::vec3& pos, const glm::quat& rot) {
    setPosition(pos);
    setRotation(rot);
}

glm::vec3 Transform::localEulerAngles() const {
    return glm::degrees(glm::eulerAngles(localRotation));
}

void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    localRotation = glm::quat(glm::radians(degrees));
}

glm::vec3 Transform::eulerAngles() const {
    return glm::degrees(glm::eulerAngles(rotation()));
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    glm::vec3 dir = worldTarget - position();
    // A target at the object's own position gives no direction, and normalizing a zero vector
    // would yield NaN; the rotation stays as it was.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = glm::length(worldUp) > 1e-6f ? glm::normalize(worldUp) : glm::vec3(0, 1, 0);
    // Looking along the up axis leaves the roll open and the basis degenerate (a squashed,
    // non-unit rotation): keep the object's own up, or failing that its forward, as the roll.
    if (glm::length(glm::cross(dir, up)) < 1e-4f) {
        up = rotation() * glm::vec3(0, 1, 0);
        if (glm::length(glm::cross(dir, up)) < 1e-4f) up = rotation() * glm::vec3(0, 0, 1);
    }
    // quatLookAt looks down -Z; the game's forward is +Z.
    setRotation(glm::normalize(glm::quatLookAtLH(dir, up)));
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Turns the offset from the point: 90 degrees about +Y through the origin takes (1, 0, 0) to
    // (0, 0, -1).
    setPosition(point + q * (position() - point));
    // With q on the left the turn is about a world axis, not the object's own.
    setRotation(q * rotation());
}

}  // namespace engine
