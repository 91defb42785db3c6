/*
 * Connects a body component to its world's 2D simulation. Enabling gets the simulation through For
 * and adds the body; disabling and destruction take it out again. Velocity reads and writes go to
 * the simulation once physics_ is set, and to the component's own fields before that.
 */
#include "engine/physics2d/Rigidbody2D.h"

#include <cmath>

#include "engine/physics2d/PhysicsWorld2D.h"

namespace engine {

Rigidbody2D::~Rigidbody2D() {
    // Normally gone with OnDisable; this covers objects freed without their hooks.
    if (physics_) physics_->RemoveBody(*this);
}

void Rigidbody2D::OnEnable() {
    // The shared pointer keeps the simulation alive while this body holds it; one already held is
    // used again.
    if (!physics_) physics_ = PhysicsWorld2D::For(world());
    physics_->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (physics_) physics_->RemoveBody(*this);
}

glm::vec2 Rigidbody2D::velocity() const {
    return physics_ ? physics_->VelocityOf(*this) : velocity_;
}

void Rigidbody2D::SetVelocity(glm::vec2 v) {
    // Without a simulation, one NaN or infinite component rejects the whole vector and the
    // previous velocity stays.
    if (physics_)
        physics_->SetVelocity(*this, v);
    else if (std::isfinite(v.x) && std::isfinite(v.y))
        velocity_ = v;
}

float Rigidbody2D::angularVelocity() const {
    return physics_ ? physics_->AngularVelocityOf(*this) : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (physics_)
        physics_->SetAngularVelocity(*this, degreesPerSecond);
    else if (std::isfinite(degreesPerSecond))
        angularVelocity_ = degreesPerSecond;
}

void Rigidbody2D::Describe(ClassBuilder<Rigidbody2D>& c) {
    c.field("bodyType", &Rigidbody2D::bodyType);
    c.field("mass", &Rigidbody2D::mass);
    c.field("gravityScale", &Rigidbody2D::gravityScale);
    c.field("linearDamping", &Rigidbody2D::linearDamping);
    c.field("angularDamping", &Rigidbody2D::angularDamping);
}

}  // namespace engine
