// A simulated body. It takes the solid colliders of its object and of the objects below it
// (down to one with a Rigidbody of its own) as its shape. A dynamic body moves under
// gravity, forces and contacts and writes its pose to the transform after each step; a
// kinematic one follows the transform and pushes dynamic bodies aside.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class PhysicsWorld;

enum class ForceMode {
    Force,           // newtons, over the next step
    Acceleration,    // metres per second squared, over the next step, whatever the mass
    Impulse,         // newton seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
};

class Rigidbody : public Component {
  public:
    // Kilograms.
    float mass = 1.0f;
    // Each step the velocity is divided by (1 + drag * step); 0 keeps it.
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    // Contacts and forces do not turn the body.
    bool freezeRotation = false;

    ~Rigidbody() override;

    // Metres per second, world space.
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    // Radians per second about each world axis.
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& w);
    // Applied in the next physics step; ignored on a kinematic body.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(ClassBuilder<Rigidbody>& c);

  private:
    friend class PhysicsWorld;
    std::shared_ptr<PhysicsWorld> physics_;
    // Kept while the body is out of the simulation.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    // Waiting for the next step: a force in newtons and a velocity change in m/s.
    glm::vec3 force_{0.0f};
    glm::vec3 velocityChange_{0.0f};
};

}  // namespace engine
