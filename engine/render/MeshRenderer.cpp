#include "engine/render/MeshRenderer.h"

namespace engine {

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& c) {
    c.field("mesh", &MeshRenderer::mesh);
    c.field("color", &MeshRenderer::color);
    c.field("texture", &MeshRenderer::texture);
}

}  // namespace engine
