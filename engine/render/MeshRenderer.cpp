/*
 * Resolves what a mesh is drawn with, preferring a set material, and registers the fields.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

const std::string& MeshRenderer::ShownTexture() const {
    const Material* m = material.Get();
    return m ? m->mainTexture : texture;
}

// Multiplied per channel, alpha included: two alphas of 0.5 give 0.25.
glm::vec4 MeshRenderer::ShownColor() const {
    const Material* m = material.Get();
    return m ? m->color * color : color;
}

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& c) {
    c.field("mesh", &MeshRenderer::mesh);
    c.field("color", &MeshRenderer::color);
    c.field("texture", &MeshRenderer::texture);
    c.field("material", &MeshRenderer::material);
}

}  // namespace engine
