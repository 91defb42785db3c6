// A 2D collider's shape as the simulation and touch picking take it: scaled into world
// units, in the frame of what carries it, and only when Box2D can take it (no zero area,
// nothing that is not finite, nothing beyond the reach of its float sums). No Box2D here.
#pragma once

#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics2d/Collider2D.h"

namespace engine {

class Transform;

struct FlatShape {
    // Below this a width (or a circle's diameter) is zero: Box2D asserts on a polygon
    // without area, and that ends the process.
    static constexpr float kMinExtent = 1e-4f;
    // Beyond these Box2D's float sums lose the shapes (a metre is below a float's step at
    // 1e7) and its own checks end the process. It is made for shapes of 0.1 to 10 m in a
    // world of a few kilometres.
    static constexpr float kMaxExtent = 1e4f;
    static constexpr float kMaxCoordinate = 1e5f;

    Collider2D::ShapeKind kind = Collider2D::ShapeKind::Box;
    glm::vec2 half{0.0f};  // half extents; a circle's radius in both
    glm::vec2 center{0.0f};
    float angle = 0.0f;  // radians
    bool trigger = false;
    bool operator==(const FlatShape&) const = default;

    // The collider's shape about its object, scaled by the object's world scale (a circle
    // by the larger of x and y); nullopt when Box2D cannot take it.
    static std::optional<FlatShape> Of(const Collider2D& c, glm::vec2 worldScale);
    double area() const;
    // Whether a point of the frame the shape is placed in lies on it.
    bool Contains(glm::vec2 point) const;

    // Finite and within kMaxCoordinate of the origin.
    static bool InReach(glm::vec2 p);
    // The angle about z that a rotation turns the x axis through, seen from +z.
    static float ZAngle(const glm::quat& q);
    static glm::quat AboutZ(float radians);
    static glm::vec2 Rotate(glm::vec2 v, float radians);
    // The product of the object's and its parents' x and y scales.
    static glm::vec2 WorldScale(const Transform& t);
};

}  // namespace engine
