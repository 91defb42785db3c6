/*
 * Reports what each road network says of itself, then drives a car's outline along its links to
 * find boxes in the way. Boxes are gathered from all roots first, since a road under one root may
 * meet a box under another. Each box is widened by the car's half width, which lets the car be
 * tested as a few points on a vertical line.
 */
#include "app/runner/RoadCheck.h"

#include <cmath>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "world/RoadNetwork.h"

namespace runner {

namespace {
// Half the family car's width, and the heights of its body above the road.
constexpr float kHalfWidth = 0.9f;
// Heights are added to the point on the link: a box spanning 0 to 0.2 above it holds none of them
// and does not block.
constexpr float kBodyHeights[] = {0.3f, 0.8f, 1.4f};
constexpr float kSampleStep = 0.5f;

// A box in its object's local space, with its half extents already widened. It points into the
// scene, so it must not outlive it.
struct Solid {
    const engine::GameObject* object = nullptr;
    glm::mat4 toLocal{1.0f};
    glm::vec3 centre{0.0f}, half{0.0f};
};

// Ancestors count too, as an animator on a parent can carry this object along.
bool MovesOnItsOwn(const engine::GameObject& go) {
    for (const engine::GameObject* p = &go; p; p = p->parent())
        if (p->GetComponent<engine::Animator>()) return true;
    return false;
}

// The solid boxes that stand still: a door or a barrier that an animation moves is not
// judged, as the check cannot tell when it is open.
void CollectSolids(const engine::GameObject& go, std::vector<Solid>& out) {
    // An inactive object ends the walk for its whole subtree.
    if (!go.activeSelf()) return;
    for (const engine::BoxCollider* box : go.GetComponents<engine::BoxCollider>()) {
        if (box->isTrigger || !box->enabled() || MovesOnItsOwn(go)) continue;
        const glm::mat4 m = go.transform().localToWorldMatrix();
        Solid s{&go, glm::inverse(m), box->center, box->size * 0.5f};
        // The car's half width, in the box's own units along its ground axes.
        s.half.x += kHalfWidth / std::max(glm::length(glm::vec3(m[0])), 1e-4f);
        // The length of a matrix column is the world scale along that axis: at scale 2, 0.9
        // becomes 0.45 local units. The floor of 1e-4 prevents division by zero. Height is not
        // widened, as the body heights cover it.
        s.half.z += kHalfWidth / std::max(glm::length(glm::vec3(m[2])), 1e-4f);
        out.push_back(s);
    }
    for (const auto& child : go.children())
        CollectSolids(*child, out);
}

const engine::GameObject* Blocking(const std::vector<Solid>& solids, glm::vec3 p) {
    for (const Solid& s : solids) {
        for (float h : kBodyHeights) {
            const glm::vec3 local =
                glm::vec3(s.toLocal * glm::vec4(p + glm::vec3(0.0f, h, 0.0f), 1.0f)) - s.centre;
            if (std::abs(local.x) <= s.half.x && std::abs(local.y) <= s.half.y &&
                std::abs(local.z) <= s.half.z)
                return s.object;
        }
    }
    return nullptr;
}

void Visit(const engine::GameObject& go, const std::string& file, const std::vector<Solid>& solids,
           std::vector<std::string>& out) {
    for (const world::RoadNetwork* roads : go.GetComponents<world::RoadNetwork>()) {
        const std::string where = file + ": " + go.Path() + ": world::RoadNetwork: ";
        for (const std::string& p : roads->Problems())
            out.push_back(where + p);
        for (const world::RoadLink& link : roads->Links()) {
            const float length = glm::length(link.b - link.a);
            // Rounding up keeps samples at most 0.5 apart: a length of 3.2 gives 7 steps and 8
            // samples, both ends included. The minimum of 1 keeps a link of zero length from
            // dividing by zero below.
            const int steps = std::max(1, static_cast<int>(std::ceil(length / kSampleStep)));
            for (int i = 0; i <= steps; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(steps);
                if (const engine::GameObject* hit =
                        Blocking(solids, link.a + (link.b - link.a) * t)) {
                    out.push_back(where + "the link " + link.from + " to " + link.to +
                                  " runs into " + hit->Path() + ", off the road");
                    // One line per link is enough: the first hit counted from a.
                    break;
                }
            }
        }
    }
    for (const auto& child : go.children())
        Visit(*child, file, solids, out);
}
}  // namespace

std::vector<std::string> RoadCheck::Check(const engine::Scene& scene, const std::string& file) {
    std::vector<Solid> solids;
    for (const auto& root : scene.roots())
        CollectSolids(*root, solids);
    std::vector<std::string> out;
    for (const auto& root : scene.roots())
        Visit(*root, file, solids, out);
    return out;
}

}  // namespace runner
