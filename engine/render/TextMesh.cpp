/*
 * Registers the text, its colour, line height and anchor as named fields for reflection.
 */
#include "engine/render/TextMesh.h"

namespace engine {

void TextMesh::Describe(ClassBuilder<TextMesh>& c) {
    c.field("text", &TextMesh::text);
    c.field("color", &TextMesh::color);
    c.field("characterSize", &TextMesh::characterSize);
    c.field("anchor", &TextMesh::anchor);
}

}  // namespace engine
