/*
 * Registers the sprite's picture, tint, size and drawing order with the class builder, each under
 * its member's name.
 */
#include "engine/render/SpriteRenderer.h"

namespace engine {

void SpriteRenderer::Describe(ClassBuilder<SpriteRenderer>& c) {
    c.field("sprite", &SpriteRenderer::sprite);
    c.field("color", &SpriteRenderer::color);
    c.field("size", &SpriteRenderer::size);
    c.field("sortingOrder", &SpriteRenderer::sortingOrder);
}

}  // namespace engine
