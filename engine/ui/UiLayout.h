// Where every UI element of a world is on screen, in the reference pixels of its canvas
// scaled to the screen: the renderer draws from this and the pointer is hit-tested on it.
//
// An element with a RectTransform is placed by it in its parent's rect. One without keeps
// the scenes' older meaning: its local position is the offset in reference pixels of its
// centre from the parent's centre, and its size follows its kind (see DefaultSize).
// A canvas covers the whole screen unless it has a RectTransform of its own.
#pragma once

#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Button;
class Canvas;
class GameObject;
class World;

struct UiRect {
    glm::vec2 min{0.0f};  // bottom left, screen pixels, origin at the bottom left
    glm::vec2 max{0.0f};
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y;
    }
    glm::vec2 size() const { return max - min; }
    glm::vec2 centre() const { return (min + max) * 0.5f; }
};

class UiLayout {
  public:
    struct Node {
        GameObject* object = nullptr;
        UiRect rect;
        float scale = 1.0f;  // screen pixels per reference pixel
        Canvas* canvas = nullptr;
        // Index of the node of the parent object; -1 for a canvas.
        int parent = -1;
    };

    // Every active UI object under an enabled canvas, canvases by sorting order, each
    // object before its children (the order they are drawn in).
    static UiLayout Compute(const World& world, glm::vec2 screenSize);

    const std::vector<Node>& nodes() const& { return nodes_; }
    // A layout made for one loop (`for (auto& n : UiLayout::Compute(...).nodes())`) hands
    // its nodes over, so the loop never walks a destroyed vector.
    std::vector<Node> nodes() && { return std::move(nodes_); }
    // The topmost interactable, enabled button under `p`, or nullptr.
    Button* ButtonAt(glm::vec2 p) const;
    // Whether any UI element that takes the pointer is under `p` (so a click is not a touch
    // of the 3D scene behind it).
    bool Blocks(glm::vec2 p) const;

    // The topmost node that takes the pointer at `p` (an enabled Image that is a raycast
    // target, a Button, Dropdown, Slider, or a Joystick's area), or nullptr.
    const Node* TargetAt(glm::vec2 p) const;
    // The node of an object, or nullptr when it is not laid out (inactive, hidden canvas).
    const Node* Find(const GameObject& object) const;
    // The rect a joystick takes presses in: its own grown by its range on every side.
    static UiRect JoystickArea(const Node& node);
    // Row `index` of a dropdown's open list: rows of the dropdown's height below it.
    static UiRect OptionRect(const Node& dropdown, int index);
    // The size, in reference pixels, of an element without a RectTransform.
    static glm::vec2 DefaultSize(const GameObject& object, glm::vec2 parentSize);

  private:
    std::vector<Node> nodes_;
};

}  // namespace engine
