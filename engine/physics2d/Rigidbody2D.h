// A simulated body in the world's x-y plane. Its shape is made of the solid 2D colliders
// of its object and of the objects below it (down to one with a Rigidbody2D of its own).
// Each fixed step it writes x, y and the angle about z back to its object; the object's z
// stays. Added at run time, it takes effect from the next fixed step. A body without a
// collider weighs `mass` all the same and falls.
#pragma once

#include <array>
#include <memory>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class PhysicsWorld2D;

class Rigidbody2D : public Component {
  public:
    enum class BodyType : int {
        Dynamic = 0,    // moves under gravity and contacts
        Kinematic = 1,  // moves at its velocity only and pushes dynamic bodies aside
        Static = 2,     // never moves
    };

    BodyType bodyType = BodyType::Dynamic;
    // Kilograms, whatever the colliders' areas.
    float mass = 1.0f;
    // Multiplies the world's gravity for this body.
    float gravityScale = 1.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;

    ~Rigidbody2D() override;

    // Metres per second.
    glm::vec2 velocity() const;
    // A velocity that is not finite is ignored with a warning.
    void SetVelocity(glm::vec2 v);
    // Degrees per second, counter-clockwise seen from +z.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(ClassBuilder<Rigidbody2D>& c);

  private:
    friend class PhysicsWorld2D;
    std::shared_ptr<PhysicsWorld2D> physics_;
    // Kept while the body is not in the simulation yet (or no longer).
    glm::vec2 velocity_{0.0f};
    float angularVelocity_ = 0.0f;
};

constexpr auto EnumEntries(Rigidbody2D::BodyType*) {
    return std::array{std::pair{"Dynamic", 0}, std::pair{"Kinematic", 1}, std::pair{"Static", 2}};
}

}  // namespace engine
