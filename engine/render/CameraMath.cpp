/*
 * Turns a camera's transform and lens settings into matrices, and uses them to convert between
 * screen pixels and world space. View and Projection meet in ViewProjection; WorldToScreen
 * multiplies by that product and ScreenPointToRay by its inverse, so the two agree with each
 * other. Nothing is cached: each call reads the camera and viewport afresh. ActiveCamera works
 * apart from the matrices and walks the object trees to choose a camera.
 */
#include "engine/render/CameraMath.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Camera.h"
#include "engine/core/World.h"

namespace engine {

namespace {

struct Clip {
    float nearClip, farClip;
};

// NaN or infinite clips get defaults, since std::max would let a NaN near clip through. Far is
// pushed beyond near so that the depth range cannot collapse: near 10 with far 5 gives far 10.011.
Clip UsableClip(const Camera& camera) {
    float n = std::isfinite(camera.nearClip) ? std::max(camera.nearClip, 0.001f) : 0.1f;
    float f = std::isfinite(camera.farClip) ? camera.farClip : 500.0f;
    return {n, std::max(f, n * 1.001f + 0.001f)};
}

float Aspect(const Viewport& viewport) {
    return viewport.width > 0 && viewport.height > 0
               ? static_cast<float>(viewport.width) / static_cast<float>(viewport.height)
               : 1.0f;
}

// An inactive or dying object hides its whole subtree. An object's own components come before its
// children, and >= lets a later camera of equal depth win.
void Walk(GameObject& go, Camera*& best) {
    if (!go.activeSelf() || go.destroyMarked()) return;
    for (auto& c : go.components())
        if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->isActiveAndEnabled())
            if (!best || cam->depth >= best->depth) best = cam;
    for (auto& child : go.children())
        Walk(*child, best);
}

}  // namespace

glm::mat4 CameraMath::View(const Camera& camera) {
    const Transform& t = camera.transform();
    glm::mat4 eye = glm::translate(glm::mat4(1.0f), t.position()) * glm::toMat4(t.rotation());
    // OpenGL's eye space looks down -Z; the engine's cameras look along +Z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(eye);
}

glm::mat4 CameraMath::Projection(const Camera& camera, const Viewport& viewport) {
    Clip clip = UsableClip(camera);
    float aspect = Aspect(viewport);
    if (camera.orthographic) {
        float size = std::isfinite(camera.orthographicSize) && camera.orthographicSize > 1e-4f
                         ? camera.orthographicSize
                         : 1e-4f;
        return glm::ortho(-size * aspect, size * aspect, -size, size, clip.nearClip, clip.farClip);
    }
    float fov =
        std::isfinite(camera.fieldOfView) ? std::clamp(camera.fieldOfView, 1.0f, 179.0f) : 60.0f;
    return glm::perspective(glm::radians(fov), aspect, clip.nearClip, clip.farClip);
}

Ray CameraMath::ScreenPointToRay(const Camera& camera, const Viewport& viewport, glm::vec2 point) {
    float w = static_cast<float>(std::max(viewport.width, 1));
    float h = static_cast<float>(std::max(viewport.height, 1));
    // With the viewport at x = 0 and 200 wide, pixel 150 becomes 0.5.
    glm::vec2 ndc{2.0f * (point.x - static_cast<float>(viewport.x)) / w - 1.0f,
                  2.0f * (point.y - static_cast<float>(viewport.y)) / h - 1.0f};
    glm::mat4 inverse = glm::inverse(ViewProjection(camera, viewport));
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    // Unprojected points are homogeneous; only after the divide by w are they world positions.
    glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w;
    glm::vec3 b = glm::vec3(farPoint) / farPoint.w;
    return {a, glm::normalize(b - a)};
}

glm::vec3 CameraMath::WorldToScreen(const Camera& camera, const Viewport& viewport,
                                    const glm::vec3& world) {
    glm::vec4 clip = ViewProjection(camera, viewport) * glm::vec4(world, 1.0f);
    const Transform& t = camera.transform();
    float distance = glm::dot(world - t.position(), t.forward());
    // A point level with the camera has w = 0 in perspective, which must not reach the division.
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    glm::vec2 ndc = glm::vec2(clip) / w;
    return {
        static_cast<float>(viewport.x) + (ndc.x + 1.0f) * 0.5f * static_cast<float>(viewport.width),
        static_cast<float>(viewport.y) +
            (ndc.y + 1.0f) * 0.5f * static_cast<float>(viewport.height),
        distance};
}

Camera* CameraMath::ActiveCamera(World& world) {
    Camera* best = nullptr;
    // The best camera so far carries over from one scene to the next, so depths compete across
    // both.
    for (Scene* scene : {&world.activeScene(), &world.persistentScene()})
        for (auto& root : scene->roots())
            Walk(*root, best);
    return best;
}

}  // namespace engine
