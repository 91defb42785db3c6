/*
 * Start copies the pose of StartPoint if there is one; Update then orbits from wherever the camera
 * stands, so the starting pose decides the circle's radius and height.
 */
#include "flow/EventCamera.h"

#include "engine/core/World.h"

namespace flow {

void EventCamera::Start() {
    if (const engine::Transform* start = StartPoint.Get()) {
        transform().setPosition(start->position());
        transform().setRotation(start->rotation());
    }
}

void EventCamera::Update() {
    const glm::vec3 centre = Target->position() + Offset;
    transform().RotateAround(centre, {0, 1, 0}, RotateSpeed * world().time().timeScale());
    transform().LookAt(Target->position() + Offset);
}

}  // namespace flow
