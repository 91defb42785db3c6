#include "engine/render/PrimitiveMeshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr int kSegments = 24;  // around Y: smooth enough on a phone screen at game distances
constexpr int kRings = 16;     // pole to pole on a sphere

using Index = std::uint16_t;

Index Add(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.vertices.push_back({p, n, uv});
    return static_cast<Index>(m.vertices.size() - 1);
}

void Quad(MeshData& m, Index a, Index b, Index c, Index d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Generators write corners in whichever order is easiest; here each triangle is turned so
// that it runs counter-clockwise on screen when seen from the side its normals point to.
// The view is left-handed, so that is when cross(b - a, c - a) points against the normals.
void OrientTriangles(MeshData& m) {
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const MeshVertex& a = m.vertices[m.indices[i]];
        const MeshVertex& b = m.vertices[m.indices[i + 1]];
        const MeshVertex& c = m.vertices[m.indices[i + 2]];
        glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(face, a.normal + b.normal + c.normal) > 0.0f)
            std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

void Finish(MeshData& m) {
    OrientTriangles(m);
    float r = 0.0f;
    for (const MeshVertex& v : m.vertices)
        r = std::max(r, glm::length(v.position));
    m.boundingRadius = r;
}

MeshData Box() {
    MeshData m;
    const glm::vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        glm::vec3 up =
            std::abs(n.y) > 0.5f ? glm::vec3(0, 0, n.y > 0 ? 1.0f : -1.0f) : glm::vec3(0, 1, 0);
        // Left-handed: right = up x normal keeps a picture upright and unmirrored on each side.
        glm::vec3 right = glm::cross(up, n) * -1.0f;
        glm::vec3 centre = n * 0.5f;
        Index a = Add(m, centre - right * 0.5f - up * 0.5f, n, {0, 1});
        Index b = Add(m, centre + right * 0.5f - up * 0.5f, n, {1, 1});
        Index c = Add(m, centre + right * 0.5f + up * 0.5f, n, {1, 0});
        Index d = Add(m, centre - right * 0.5f + up * 0.5f, n, {0, 0});
        Quad(m, a, b, c, d);
    }
    return m;
}

// A ring of vertices round Y at height y with radius r and the given normals; rings are
// joined into bands. One extra column closes the seam with its own texture coordinate.
Index Ring(MeshData& m, float y, float r, float ny, float v) {
    Index first = static_cast<Index>(m.vertices.size());
    float nr = std::sqrt(std::max(0.0f, 1.0f - ny * ny));
    for (int s = 0; s <= kSegments; ++s) {
        float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / kSegments;
        glm::vec3 dir{std::sin(a), 0.0f, std::cos(a)};
        Add(m, {dir.x * r, y, dir.z * r}, glm::vec3(dir.x * nr, ny, dir.z * nr),
            {static_cast<float>(s) / kSegments, v});
    }
    return first;
}

void Band(MeshData& m, Index lower, Index upper) {
    for (int s = 0; s < kSegments; ++s) {
        Index i = static_cast<Index>(s);
        Quad(m, static_cast<Index>(lower + i), static_cast<Index>(lower + i + 1),
             static_cast<Index>(upper + i + 1), static_cast<Index>(upper + i));
    }
}

// Rings from the bottom pole to the top one; between the hemispheres the rings are moved
// apart by `stretch` (0 for a sphere, the straight part of a capsule).
MeshData RoundBody(float radius, float stretch) {
    MeshData m;
    float total = 2.0f * radius + stretch;
    Index previous = 0;
    int rings = kRings + (stretch > 0.0f ? 1 : 0);
    for (int r = 0; r <= rings; ++r) {
        // Latitude index into the sphere; a capsule repeats the equator once, moved up.
        int lat = stretch > 0.0f && r > kRings / 2 ? r - 1 : r;
        float phi = std::numbers::pi_v<float> * static_cast<float>(lat) / kRings;  // 0 bottom
        float ny = -std::cos(phi);
        float y = ny * radius + (stretch > 0.0f ? (r > kRings / 2 ? 0.5f : -0.5f) * stretch : 0.0f);
        Index ring = Ring(m, y, std::sin(phi) * radius, ny, 1.0f - (y + total * 0.5f) / total);
        if (r > 0) Band(m, previous, ring);
        previous = ring;
    }
    return m;
}

void Cap(MeshData& m, float y, float radius, float ny) {
    Index centre = Add(m, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    Index first = static_cast<Index>(m.vertices.size());
    for (int s = 0; s <= kSegments; ++s) {
        float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / kSegments;
        Add(m, {std::sin(a) * radius, y, std::cos(a) * radius}, {0, ny, 0},
            {0.5f + 0.5f * std::sin(a), 0.5f - 0.5f * std::cos(a)});
    }
    for (int s = 0; s < kSegments; ++s)
        m.indices.insert(m.indices.end(), {centre, static_cast<Index>(first + s),
                                           static_cast<Index>(first + s + 1)});
}

MeshData Cylinder() {
    MeshData m;
    Index lower = Ring(m, -0.5f, 0.5f, 0.0f, 1.0f);
    Index upper = Ring(m, 0.5f, 0.5f, 0.0f, 0.0f);
    Band(m, lower, upper);
    Cap(m, 0.5f, 0.5f, 1.0f);
    Cap(m, -0.5f, 0.5f, -1.0f);
    return m;
}

MeshData Plane() {
    MeshData m;
    glm::vec3 n{0, 1, 0};
    Index a = Add(m, {-0.5f, 0, -0.5f}, n, {0, 1});
    Index b = Add(m, {0.5f, 0, -0.5f}, n, {1, 1});
    Index c = Add(m, {0.5f, 0, 0.5f}, n, {1, 0});
    Index d = Add(m, {-0.5f, 0, 0.5f}, n, {0, 0});
    Quad(m, a, b, c, d);
    return m;
}

}  // namespace

MeshData PrimitiveMeshes::Build(PrimitiveMesh mesh) {
    MeshData m;
    switch (mesh) {
        case PrimitiveMesh::Box:
            m = Box();
            break;
        case PrimitiveMesh::Sphere:
            m = RoundBody(0.5f, 0.0f);
            break;
        case PrimitiveMesh::Capsule:
            m = RoundBody(0.5f, 1.0f);
            break;
        case PrimitiveMesh::Cylinder:
            m = Cylinder();
            break;
        case PrimitiveMesh::Plane:
            m = Plane();
            break;
    }
    Finish(m);
    return m;
}

MeshData PrimitiveMeshes::Quad() {
    MeshData m;
    glm::vec3 n{0, 0, -1};
    Index a = Add(m, {-0.5f, -0.5f, 0}, n, {0, 1});
    Index b = Add(m, {0.5f, -0.5f, 0}, n, {1, 1});
    Index c = Add(m, {0.5f, 0.5f, 0}, n, {1, 0});
    Index d = Add(m, {-0.5f, 0.5f, 0}, n, {0, 0});
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
    Finish(m);
    return m;
}

}  // namespace engine
