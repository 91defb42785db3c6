// The generated shapes: their sizes, and triangles that all face the way their normals do
// (so that back-face culling never hides a front face).
#include "engine/render/PrimitiveMeshes.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::MeshData;
using engine::PrimitiveMesh;
using engine::PrimitiveMeshes;

// Builds the generated meshes and measures them vertex by vertex. AllShapes pairs each mesh with
// the size it should have, and both geometry tests run over that table, so a shape added there
// gets the checks of size, radius, winding, normals and texture coordinates. The last test comes
// from the other side, with scene text that names a shape for a MeshRenderer.
struct Shape {
    const char* name;
    MeshData mesh;
    // Full extent along x, y and z, not half of it. The flat shapes have a zero: the plane in y,
    // the quad in z.
    glm::vec3 size;
};

std::vector<Shape> AllShapes() {
    return {{"Box", PrimitiveMeshes::Build(PrimitiveMesh::Box), {1, 1, 1}},
            {"Sphere", PrimitiveMeshes::Build(PrimitiveMesh::Sphere), {1, 1, 1}},
            {"Capsule", PrimitiveMeshes::Build(PrimitiveMesh::Capsule), {1, 2, 1}},
            {"Cylinder", PrimitiveMeshes::Build(PrimitiveMesh::Cylinder), {1, 1, 1}},
            {"Plane", PrimitiveMeshes::Build(PrimitiveMesh::Plane), {1, 0, 1}},
            {"Quad", PrimitiveMeshes::Quad(), {1, 1, 0}}};
}

TEST(PrimitiveMeshes, SizesAreCentredOnTheOrigin) {
    for (const Shape& s : AllShapes()) {
        // Starts inside out, so that the first vertex replaces both corners.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : s.mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(hi[axis] - lo[axis], s.size[axis], 1e-4f) << s.name << " axis " << axis;
            // Centred means hi = -lo, so the sum is zero. The capsule runs from -1 to 1 in y: the
            // difference is 2 and the sum 0.
            EXPECT_NEAR(hi[axis] + lo[axis], 0.0f, 1e-4f) << s.name << " axis " << axis;
        }
        // Holds the shape, and no more than its box.
        EXPECT_GE(s.mesh.boundingRadius, std::max({hi.x, hi.y, hi.z}) - 1e-4f) << s.name;
        // hi is a corner of the box, so its length is the farthest any point can be from the
        // centre. For the capsule the radius must lie between 1 and the length of (0.5, 1, 0.5),
        // about 1.22.
        EXPECT_LE(s.mesh.boundingRadius, glm::length(hi) + 1e-4f) << s.name;
    }
}

TEST(PrimitiveMeshes, EveryTriangleRunsTheSameWayAgainstItsNormals) {
    for (const Shape& s : AllShapes()) {
        // Three indices make a triangle; the loop below reads i + 1 and i + 2 relying on this.
        ASSERT_EQ(s.mesh.indices.size() % 3, 0u) << s.name;
        // 65536 vertices are the most that 16-bit indices, 0 to 65535, can address.
        ASSERT_LE(s.mesh.vertices.size(), 65536u) << s.name;
        int real = 0;
        for (std::size_t i = 0; i < s.mesh.indices.size(); i += 3) {
            const auto& a = s.mesh.vertices[s.mesh.indices[i]];
            const auto& b = s.mesh.vertices[s.mesh.indices[i + 1]];
            const auto& c = s.mesh.vertices[s.mesh.indices[i + 2]];
            // Perpendicular to the triangle and twice its area long, with a sign set by the order
            // of the corners. Close to zero length the direction is only rounding noise.
            glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(face) < 1e-7f) continue;  // the poles' slivers
            ++real;
            // Counter-clockwise on screen from the front in the left-handed view.
            EXPECT_LT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << s.name << " " << i;
            // Every shape is convex round the origin, so fronts face outwards too.
            glm::vec3 centre = (a.position + b.position + c.position) / 3.0f;
            // The plane and the quad pass through the origin, so their normals are at right angles
            // to every centre and the product would be 0. The name is wrapped in std::string to
            // compare text rather than pointers.
            if (std::string(s.name) != "Plane" && std::string(s.name) != "Quad") {
                EXPECT_GT(glm::dot(a.normal, centre), 0.0f) << s.name << " " << i;
            }
        }
        // Without this, a mesh that is empty or all slivers would pass with nothing checked.
        EXPECT_GT(real, 0) << s.name;
        // Includes vertices used only by the skipped slivers.
        for (const auto& v : s.mesh.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << s.name;
            EXPECT_TRUE(v.uv.x >= 0 && v.uv.x <= 1 && v.uv.y >= 0 && v.uv.y <= 1) << s.name;
        }
    }
}

TEST(PrimitiveMeshes, SceneFilesNameTheShapes) {
    testing_support::TestWorld tw;
    tw.LoadSceneJson("shapes", R"({"objects": [
        {"name": "Ball", "components": [{"type": "engine::MeshRenderer",
            "fields": {"mesh": "Sphere", "color": [1, 0, 0, 0.5], "texture": "wood"}}]},
        {"name": "Sun", "components": [{"type": "engine::Light",
            "fields": {"intensity": 0.8, "ambientColor": [0.2, 0.2, 0.3, 1]}}]},
        {"name": "Sign", "components": [{"type": "engine::TextMesh",
            "fields": {"text": "Shop", "anchor": "LowerCenter", "characterSize": 0.25}}]},
        {"name": "Icon", "components": [{"type": "engine::SpriteRenderer",
            "fields": {"sprite": "icons/star", "size": [2, 1], "sortingOrder": 3}}]},
        {"name": "Eye", "components": [{"type": "engine::Camera",
            "fields": {"backgroundColor": [0, 0, 0, 1]}}]}
    ]})");
    // The scene text gives the shape by its name, and the loader turns that into the enum value.
    EXPECT_EQ(tw.Object("Ball").GetComponent<engine::MeshRenderer>()->mesh, PrimitiveMesh::Sphere);
    EXPECT_EQ(tw.Object("Ball").GetComponent<engine::MeshRenderer>()->texture, "wood");
    // An unknown shape is an error that quotes the bad name; it does not fall back to another
    // mesh.
    auto errors = tw.TryLoadSceneJson("bad", R"({"objects": [{"name": "X", "components": [
        {"type": "engine::MeshRenderer", "fields": {"mesh": "Teapot"}}]}]})");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].Format().find("Teapot"), std::string::npos) << errors[0].Format();
}

}  // namespace
