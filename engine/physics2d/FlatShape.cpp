/*
 * Turns a collider's settings and its object's scale into plain geometry, or refuses them. Of
 * leaves the angle at 0 and the centre relative to the object; a caller may then move both into
 * another frame, and Contains undoes that placement before it tests a point.
 */
#include "engine/physics2d/FlatShape.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

std::optional<FlatShape> FlatShape::Of(const Collider2D& c, glm::vec2 worldScale) {
    const Collider2D::Shape s = c.shape();
    FlatShape p;
    p.kind = s.kind;
    p.trigger = c.isTrigger;
    // The centre keeps the scale's sign and the extents do not: offset (1, 0) under scale (-2, 1)
    // lands at (-2, 0).
    p.center = c.offset * worldScale;
    const glm::vec2 k = glm::abs(worldScale);
    if (s.kind == Collider2D::ShapeKind::Circle)
        p.half = glm::vec2(s.dims.x * std::max(k.x, k.y));
    else
        p.half = s.dims * k * 0.5f;
    // Written so that NaN fails each test.
    if (!(p.half.x >= kMinExtent * 0.5f && p.half.y >= kMinExtent * 0.5f)) return std::nullopt;
    // The centre test also catches a NaN y scale on a circle, which std::max(1, NaN) above lets
    // through as 1.
    if (!(p.half.x <= kMaxExtent && p.half.y <= kMaxExtent) || !InReach(p.center))
        return std::nullopt;
    return p;
}

double FlatShape::area() const {
    const double hx = half.x, hy = half.y;
    return kind == Collider2D::ShapeKind::Circle ? 3.141592653589793 * hx * hx : 4.0 * hx * hy;
}

bool FlatShape::Contains(glm::vec2 point) const {
    const glm::vec2 local = Rotate(point - center, -angle);
    if (kind == Collider2D::ShapeKind::Circle) return glm::dot(local, local) <= half.x * half.x;
    return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y;
}

bool FlatShape::InReach(glm::vec2 p) {
    return std::abs(p.x) <= kMaxCoordinate && std::abs(p.y) <= kMaxCoordinate;
}

float FlatShape::ZAngle(const glm::quat& q) {
    const glm::vec3 x = q * glm::vec3(1.0f, 0.0f, 0.0f);
    return std::atan2(x.y, x.x);
}

glm::quat FlatShape::AboutZ(float radians) {
    // glm takes w first; 90 degrees gives (0.707, 0, 0, 0.707).
    return {std::cos(radians * 0.5f), 0.0f, 0.0f, std::sin(radians * 0.5f)};
}

glm::vec2 FlatShape::Rotate(glm::vec2 v, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

glm::vec2 FlatShape::WorldScale(const Transform& t) {
    glm::vec2 s(t.localScale);
    for (const Transform* p = t.parent(); p; p = p->parent())
        s *= glm::vec2(p->localScale);
    return s;
}

}  // namespace engine
