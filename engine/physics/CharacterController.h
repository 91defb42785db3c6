// A walking character: an upright capsule moved only by Move(displacement), which slides
// along walls, steps up onto ledges up to stepOffset high and never passes through solid
// colliders. It is a collider itself: triggers report it and rays hit it. It is not moved
// by the simulation; gravity is the caller's to add to the displacement.
#pragma once

#include <cstdint>

#include "engine/physics/Collider.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class CharacterController : public Collider {
  public:
    // What the last Move touched, as bits.
    enum Collision : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };

    float radius = 0.5f;
    // End to end, caps included.
    float height = 2.0f;
    // The highest ledge it steps up onto while walking.
    float stepOffset = 0.3f;
    // Degrees; steeper slopes are walls.
    float slopeLimit = 45.0f;
    // The gap it keeps from what it touches.
    float skinWidth = 0.02f;

    // Moves at once by `motion` (metres, world space) as far as the colliders allow;
    // returns what it touched on the way.
    std::uint8_t Move(const glm::vec3& motion);
    // Touching ground at the end of the last Move.
    bool isGrounded() const { return (flags_ & Below) != 0; }
    std::uint8_t collisionFlags() const { return flags_; }

    Shape shape() const override { return {ShapeKind::Capsule, {radius, height, 0.0f}}; }
    // radius and height, declared next to each other.
    std::span<const float> shapeFields() const override { return {&radius, 2}; }

    static void Describe(ClassBuilder<CharacterController>& c);

  private:
    struct Attempt;
    Attempt Stride(const glm::vec3& from, const glm::vec3& across, float vertical) const;
    // `beat`: how far a lifted walk must get along `across` to be of use; one that gets no
    // further ends there, without the sweep that would bring it down.
    Attempt Walk(const glm::vec3& from, const glm::vec3& across, float vertical, float rise,
                 float beat = 0.0f) const;
    bool Footing(const Attempt& a, const glm::vec3& across) const;

    std::uint8_t flags_ = None;
};

}  // namespace engine
