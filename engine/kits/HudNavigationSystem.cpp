/*
 * Works out, without drawing anything, where the target's screen marker and the minimap's contents
 * belong. Both start from PlayerPosition, which falls back through several sources, and from
 * ViewCamera. Marker measures the distance and leaves the projection and edge handling to
 * MarkerPlacement. Map builds a frame centred on the player, walks the active scene's hierarchy
 * for boxes at body height, and adds the dots last. Results are computed afresh on each call and
 * nothing is cached.
 */
#include "engine/kits/HudNavigationSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/CameraMath.h"

namespace engine {

namespace {

// A box is drawn on the minimap when it stands in the player's way: it rises this far above
// their feet (floors and rugs do not) and starts below the second figure (ceilings do not).
constexpr float kAboveFeet = 0.25f;
constexpr float kBelowHead = 2.0f;

// Checking the object's own flag is enough because Map descends from the roots and never enters a
// hidden parent.
bool Shown(const GameObject& go) {
    return go.activeSelf() && !go.destroyMarked();
}

glm::vec2 Flat(const glm::vec3& v) {
    return {v.x, v.z};
}

// World to minimap: the player at the centre, `ahead` up, `range` metres to the edge.
struct MapFrame {
    // `ahead` and `right` must be perpendicular unit vectors, or the map would be stretched or
    // skewed.
    glm::vec2 centre, ahead, right;
    float range;
    // With a range of 25, an offset of 10 metres straight ahead becomes (0, 0.4).
    glm::vec2 Direction(glm::vec2 d) const {
        return glm::vec2(glm::dot(d, right), glm::dot(d, ahead)) / range;
    }
    glm::vec2 Point(const glm::vec3& p) const { return Direction(Flat(p) - centre); }
    float Angle(const glm::vec3& worldDirection) const {
        const glm::vec2 d = Direction(Flat(worldDirection));
        return std::atan2(d.y, d.x);
    }
};

}  // namespace

GameObject* HudNavigationSystem::Tagged(const std::string& tag) const {
    return tag.empty() ? nullptr : world().FindWithTag(tag);
}

Camera* HudNavigationSystem::ViewCamera() const {
    if (Camera* own = PlayerCamera.Get(); own && own->isActiveAndEnabled()) return own;
    return CameraMath::ActiveCamera(world());
}

std::optional<glm::vec3> HudNavigationSystem::PlayerPosition() const {
    if (const GameObject* player = Tagged(playerTag)) return player->transform().position();
    if (const GameObject* car = Tagged(vehicleTag)) return car->transform().position();
    if (const Transform* t = PlayerController.Get()) return t->position();
    if (const Camera* camera = ViewCamera()) return camera->transform().position();
    return std::nullopt;
}

std::string HudNavigationSystem::DistanceText(float metres) {
    if (!std::isfinite(metres) || metres < 0.0f) metres = 0.0f;
    char text[32];
    // From 999.5 the metre format would round up to "1000 m", so this switches to "1.0 km" there.
    if (metres >= 999.5f)
        std::snprintf(text, sizeof text, "%.1f km", static_cast<double>(metres) / 1000.0);
    else
        std::snprintf(text, sizeof text, "%.0f m", static_cast<double>(metres));
    return text;
}

std::optional<HudNavigationSystem::ScreenMarker> HudNavigationSystem::Marker(
    const Viewport& viewport, float inset) const {
    const GameObject* target = Tagged(targetTag);
    const Camera* camera = ViewCamera();
    if (!target || !camera || viewport.width <= 0 || viewport.height <= 0) return std::nullopt;
    const glm::vec3 at = target->transform().position();
    ScreenMarker m;
    if (const auto from = PlayerPosition()) {
        m.distance = glm::length(at - *from);
        if (m.distance < hideWithin) return std::nullopt;
    }
    // The height lifts only the drawn point; the distance above is measured to the target's
    // origin.
    m.place =
        MarkerPlacement::ForPoint(*camera, viewport, at + glm::vec3(0, markerHeight, 0), inset);
    return m;
}

HudNavigationSystem::Minimap HudNavigationSystem::Map(float edge) const {
    Minimap map;
    const auto centre = PlayerPosition();
    if (!centre) return map;
    MapFrame frame{Flat(*centre),
                   {0.0f, 1.0f},
                   {1.0f, 0.0f},
                   std::isfinite(minimapRange) && minimapRange > 0.1f ? minimapRange : 0.1f};
    if (const Camera* camera = minimapRotates ? ViewCamera() : nullptr) {
        // Looking straight down, the camera's top edge is ahead.
        const Transform& t = camera->transform();
        glm::vec2 ahead = Flat(t.forward());
        if (glm::length(ahead) < 1e-3f) ahead = Flat(t.up());
        if (glm::length(ahead) >= 1e-3f) {
            frame.ahead = glm::normalize(ahead);
            // `ahead` turned a quarter clockwise: facing +Z (0, 1) gives +X (1, 0), and facing +X
            // gives -Z (0, -1).
            frame.right = {frame.ahead.y, -frame.ahead.x};
        }
    }

    const GameObject* player = Tagged(playerTag);
    const GameObject* car = Tagged(vehicleTag);
    const float feet = centre->y;
    std::vector<const GameObject*> stack;
    for (const auto& root : world().activeScene().roots())
        stack.push_back(root.get());
    while (!stack.empty()) {
        const GameObject* go = stack.back();
        stack.pop_back();
        // Skipping here drops the whole subtree, so colliders on the player's or the vehicle's
        // children are not drawn as walls.
        if (!Shown(*go) || go == player || go == car) continue;
        // Children are queued before the box tests, since a parent without a usable box can still
        // hold walls.
        for (const auto& child : go->children())
            stack.push_back(child.get());
        const auto* box = go->GetComponent<BoxCollider>();
        if (!box || !box->isActiveAndEnabled() || box->isTrigger) continue;
        const glm::mat4 m = go->transform().localToWorldMatrix();
        const glm::vec3 mid(m * glm::vec4(box->center, 1.0f));
        glm::vec3 axes[3];
        float rise = 0.0f;
        int up = 0;
        // Each axis becomes a world-space half edge. The sum of their vertical parts is the box's
        // half height however it is rotated, and `up` ends as the most vertical axis.
        for (int i = 0; i < 3; ++i) {
            axes[i] = glm::vec3(m[i]) * (box->size[i] * 0.5f);
            rise += std::abs(axes[i].y);
            if (std::abs(axes[i].y) > std::abs(axes[up].y)) up = i;
        }
        if (mid.y + rise < feet + kAboveFeet || mid.y - rise > feet + kBelowHead) continue;
        // The two level axes, in their own order (x before z for an upright box).
        const glm::vec3& a = axes[up == 0 ? 1 : 0];
        const glm::vec3& b = axes[up == 2 ? 1 : 2];
        MapBox shape{frame.Point(mid),
                     glm::vec2(glm::length(Flat(a)), glm::length(Flat(b))) / frame.range,
                     frame.Angle(a)};
        // The two half sizes together are at least the distance to a corner, and the map's own
        // corners lie about 1.41 from its centre, so no box reaching into the map is dropped.
        if (glm::length(shape.centre) - shape.half.x - shape.half.y > 1.5f) continue;
        map.walls.push_back(shape);
    }

    const float limit = std::clamp(1.0f - edge, 0.0f, 1.0f);
    auto dot = [&](const GameObject& go, bool hold) {
        MapDot d{frame.Point(go.transform().position()), false,
                 frame.Angle(go.transform().forward())};
        // The map is square, so the larger coordinate decides. With a limit of 0.9, a dot at (1.8,
        // 0.9) is halved to (0.9, 0.45), which keeps its direction.
        if (hold && std::max(std::abs(d.at.x), std::abs(d.at.y)) > limit) {
            d.at = MarkerPlacement::ToEdge(d.at, glm::vec2(limit));
            d.clamped = true;
            d.angle = std::atan2(d.at.y, d.at.x);
        }
        return d;
    };
    // The player needs no holding: when tagged, it is also the map's centre.
    if (player) map.player = dot(*player, false);
    if (car) map.vehicle = dot(*car, true);
    if (const GameObject* target = Tagged(targetTag)) map.target = dot(*target, true);
    return map;
}

}  // namespace engine
