// The shapes a MeshRenderer draws, generated once. Every triangle's vertex order agrees
// with its normals: seen from the side its normals point to, a triangle's corners run
// counter-clockwise in the engine's own left-handed view (X right, Y up, Z away), so the
// renderer culls back faces with one rule for every shape.
#pragma once

#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

class PrimitiveMeshes {
  public:
    static MeshData Build(PrimitiveMesh mesh);
    // 1 x 1 in the XY plane, centred, facing -Z (towards a camera looking along +Z):
    // sprites and texts in the scene.
    static MeshData Quad();
    // How many shapes Build knows, for tables of meshes.
    static constexpr int kCount = 5;
};

}  // namespace engine
