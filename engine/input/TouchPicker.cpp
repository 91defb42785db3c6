/*
 * Finds the object hit along a ray, under a screen point or at the centre of a target's 2D shape.
 * AtCentreOf projects that centre to the screen and hands the point to At, which makes a ray of it
 * for Along, so the answer can be another object that lies in front of the target.
 */
#include "engine/input/TouchPicker.h"

#include <limits>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/render/CameraMath.h"

namespace engine {

GameObject* TouchPicker::Along(World& world, const Ray& ray) {
    RaycastHit hit;
    // Triggers too: a checkpoint's zone is what a player taps.
    Collider* solid = Physics::Raycast(world, ray.origin, ray.direction,
                                       std::numeric_limits<float>::infinity(), hit, true);
    // Without a 3D hit the 2D search is unbounded; with one at distance 5, flat shapes farther
    // than 5 are left out.
    const float reach = solid ? hit.distance : std::numeric_limits<float>::infinity();
    if (PhysicsWorld2D* flat = PhysicsWorld2D::Find(world)) {
        // Within the 3D hit's distance: a flat shape level with it still wins.
        if (Collider2D* c = flat->Raycast(ray.origin, ray.direction, reach))
            return &c->gameObject();
    }
    return solid ? &solid->gameObject() : nullptr;
}

GameObject* TouchPicker::At(World& world, const Camera& camera, const Viewport& viewport,
                            glm::vec2 point) {
    return Along(world, CameraMath::ScreenPointToRay(camera, viewport, point));
}

GameObject* TouchPicker::AtCentreOf(World& world, const GameObject& target, glm::vec2 screenSize) {
    const Collider2D* shape = nullptr;
    for (const Collider2D* c : target.GetComponents<Collider2D>())
        if (c->isActiveAndEnabled()) {
            shape = c;
            break;
        }
    Camera* camera = CameraMath::ActiveCamera(world);
    if (!shape || !camera) return nullptr;
    const Transform& t = target.transform();
    // The fourth component is 1 so that the object's position moves the offset too, not just its
    // rotation and scale.
    const glm::vec3 centre = t.localToWorldMatrix() * glm::vec4(shape->offset, 0.0f, 1.0f);
    const Viewport viewport{0, 0, static_cast<int>(screenSize.x), static_cast<int>(screenSize.y)};
    const glm::vec3 screen = CameraMath::WorldToScreen(*camera, viewport, centre);
    // Written as a negated test so that a NaN depth is refused as well. The far edges are
    // exclusive: on a screen 800 wide, x = 799.5 passes and 800 does not.
    if (!(screen.z > 0.0f) || screen.x < 0.0f || screen.y < 0.0f || screen.x >= screenSize.x ||
        screen.y >= screenSize.y)
        return nullptr;
    return At(world, *camera, viewport, glm::vec2(screen));
}

}  // namespace engine
