#include "engine/physics2d/Collider2D.h"

#include "engine/physics2d/PhysicsWorld2D.h"

namespace engine {

namespace {
// Main thread only, like every component.
std::uint64_t g_created = 0;
}  // namespace

Collider2D::Collider2D() : creation_(++g_created) {}

Collider2D::~Collider2D() {
    // Normally gone with OnDisable; this covers objects freed without their hooks.
    if (physics_) physics_->RemoveCollider(*this);
}

void Collider2D::OnEnable() {
    if (!physics_) physics_ = PhysicsWorld2D::For(world());
    physics_->AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (physics_) physics_->RemoveCollider(*this);
}

}  // namespace engine
