// A third-person camera for a character on foot: it orbits a pivot above the target at a
// set distance, turns only by hand (a drag over the screen's free area or with the right
// mouse button, Input::pointerDrag; the arrow keys by name), eases back behind the target
// while it walks, and is pulled in front of whatever stands between the pivot and its
// place (a sphere cast), so the target stays in view. It is not a child of the target: it
// writes its own world pose each LateUpdate, after the target has moved.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class FollowCamera : public Behaviour {
  public:
    Ref<Transform> target;
    // From the pivot to the camera, when nothing is in the way.
    float distance = 4.5f;
    // The pivot above the target's origin; keep it inside the character's collider, where
    // the sweep toward the camera can start.
    float height = 1.5f;
    // Degrees below the horizon it looks at the pivot from: at the start, and the limits
    // the player can turn it to.
    float pitch = 20.0f;
    float minPitch = -15.0f;
    float maxPitch = 70.0f;
    // Degrees turned per screen height dragged.
    float lookSpeed = 180.0f;
    // Degrees per second while an arrow key is held.
    float keyLookSpeed = 120.0f;
    // The player's inverted look: dragging up, or the up key, looks down.
    bool invertLook = false;
    // How quickly it swings back behind the target while it walks (per second); 0 never.
    float easeBackRate = 0.8f;
    // Seconds after the player last turned it before it starts easing back.
    float easeBackDelay = 1.5f;
    // The sphere kept clear of walls; at least the near plane's half diagonal.
    float collisionRadius = 0.2f;
    // Metres per second at which it moves back out once a wall no longer pulls it in.
    float returnSpeed = 4.0f;
    // Degrees it may rise above the pitch it is turned to, to see over a wall that would
    // otherwise pull it in close behind the player's head; 0 never.
    float liftOverWalls = 30.0f;

    // Cuts to behind the target, at the start pitch; also done when it is switched on and
    // when the target jumps (a teleport) rather than walks.
    void SnapBehind();
    // Degrees: about the vertical (0 looks along +Z, positive turns right) and below the
    // horizon.
    float yaw() const { return glm::degrees(yaw_); }
    float currentPitch() const { return glm::degrees(pitch_); }
    // From the pivot to the camera now; shorter than `distance` when pulled in.
    float currentDistance() const { return distance_; }
    // Degrees it has risen to see over a wall.
    float currentLift() const { return glm::degrees(lift_); }
    glm::vec3 pivot() const;

    void OnEnable() override;
    void LateUpdate() override;

    static void Describe(ClassBuilder<FollowCamera>& c);

  private:
    void Look(float dt);
    void EaseBack(const glm::vec3& at, float dt);
    // How far from the pivot the camera may stand along `back` before it meets a wall.
    float Room(const glm::vec3& from, const glm::vec3& back) const;
    glm::quat Orientation(float lift) const;
    // The rise (radians) that gives the camera room, when the pitch it is turned to does not.
    float WantedLift(const glm::vec3& from) const;
    void Place(const Transform& t, float dt);

    float yaw_ = 0.0f;    // radians
    float pitch_ = 0.0f;  // radians
    float distance_ = 0.0f;
    float lift_ = 0.0f;  // radians
    float idle_ = 1e9f;  // seconds since the last turn by hand
    glm::vec3 lastTarget_{0.0f};
    bool snap_ = true;
    bool warned_ = false;
};

}  // namespace engine
