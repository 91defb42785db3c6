// Where every UI element of a world is on screen, in the reference pixels of its canvas
// scaled to the screen: the renderer draws from this and the pointer is hit-tested on it.
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Button;
class GameObject;
class World;

struct UiRect {
    glm::vec2 min{0.0f};  // bottom left, screen pixels, origin at the bottom left
    glm::vec2 max{0.0f};
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y;
    }
};

class UiLayout {
  public:
    struct Node {
        GameObject* object = nullptr;
        UiRect rect;
        float scale = 1.0f;  // screen pixels per reference pixel
    };

    // Every active UI object under an enabled canvas, canvases by sorting order, each
    // object before its children (the order they are drawn in).
    static UiLayout Compute(const World& world, glm::vec2 screenSize);

    const std::vector<Node>& nodes() const { return nodes_; }
    // The topmost interactable, enabled button under `p`, or nullptr.
    Button* ButtonAt(glm::vec2 p) const;
    // Whether any UI element that takes the pointer is under `p` (so a click is not a touch
    // of the 3D scene behind it).
    bool Blocks(glm::vec2 p) const;

  private:
    std::vector<Node> nodes_;
};

}  // namespace engine
