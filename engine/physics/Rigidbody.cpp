/*
 * Registers the body with its PhysicsWorld while enabled and hands velocities on to it. Until the
 * first OnEnable has found that world, velocities rest in the component's own fields. AddForce
 * does not touch the simulation: it reduces the four modes to two running sums, a force and a
 * velocity change, which wait for the next step.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::~Rigidbody() {
    // Normally gone with OnDisable; this covers objects freed without their hooks.
    if (physics_) physics_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    if (!physics_) physics_ = Physics::For(world());
    physics_->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (physics_) physics_->RemoveBody(*this);
    // Dropped, so that a push given before switching off does not act after switching on again.
    force_ = glm::vec3(0.0f);
    velocityChange_ = glm::vec3(0.0f);
}

glm::vec3 Rigidbody::velocity() const {
    return physics_ ? physics_->VelocityOf(*this) : velocity_;
}

void Rigidbody::setVelocity(const glm::vec3& v) {
    if (physics_)
        physics_->SetVelocity(*this, v);
    else
        velocity_ = v;
}

glm::vec3 Rigidbody::angularVelocity() const {
    return physics_ ? physics_->AngularVelocityOf(*this) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
    if (physics_)
        physics_->SetAngularVelocity(*this, w);
    else
        angularVelocity_ = w;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!isActiveAndEnabled() || isKinematic) return;
    // Keeps the division below finite: with a mass of 0, an impulse of 1 gives 1000 m/s.
    const float m = mass > 1e-3f ? mass : 1e-3f;
    switch (mode) {
        case ForceMode::Force:
            force_ += force;
            break;
        case ForceMode::Acceleration:
            // Scaled by mass into newtons: 3 m/s² on 2 kg adds 6.
            force_ += force * m;
            break;
        case ForceMode::Impulse:
            velocityChange_ += force / m;
            break;
        case ForceMode::VelocityChange:
            velocityChange_ += force;
            break;
    }
}

void Rigidbody::Describe(ClassBuilder<Rigidbody>& c) {
    c.field("mass", &Rigidbody::mass);
    c.field("drag", &Rigidbody::drag);
    c.field("angularDrag", &Rigidbody::angularDrag);
    c.field("useGravity", &Rigidbody::useGravity);
    c.field("isKinematic", &Rigidbody::isKinematic);
    c.field("freezeRotation", &Rigidbody::freezeRotation);
}

}  // namespace engine
