/*
 * Turns the canvases of the active and persistent scenes into one flat list of screen rects, then
 * answers pointer questions from it. Compute gathers the enabled canvases, sorts them and lets
 * Builder append each tree, parents before children. Later nodes lie on top, so TargetAt searches
 * backwards, and ButtonAt climbs from the node it finds through the parent indices. The rects are
 * a snapshot, while the pointer tests read the components' current state.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/kits/Joystick.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace engine {

namespace {

using Box = RectTransform::Box;

struct CanvasEntry {
    Canvas* canvas;
    GameObject* object;
};

// Looks at the object's own flag only: the walks start at the roots and stop at a hidden parent.
bool Shown(const GameObject& go) {
    return go.activeSelf() && !go.destroyMarked();
}

// Canvases under a disabled canvas are hidden with it; enabled nested ones draw in their
// own order.
void CollectCanvases(GameObject& go, std::vector<CanvasEntry>& out) {
    if (!Shown(go)) return;
    if (auto* canvas = go.GetComponent<Canvas>()) {
        if (!canvas->isActiveAndEnabled()) return;
        out.push_back({canvas, &go});
    }
    for (const auto& child : go.children())
        CollectCanvases(*child, out);
}

template <class T>
bool Has(const GameObject& go) {
    return go.GetComponent<T>() != nullptr;
}

// Unlike Has, this needs the component switched on. Default sizes use Has, so disabling a
// component does not resize its object.
template <class T>
bool Takes(const GameObject& go) {
    const T* c = go.GetComponent<T>();
    return c && c->isActiveAndEnabled();
}

Box Place(const GameObject& go, const Box& parent) {
    const Transform& t = go.transform();
    const glm::vec2 position(t.localPosition.x, t.localPosition.y);
    const glm::vec2 scale(t.localScale.x, t.localScale.y);
    if (const auto* rt = go.GetComponent<RectTransform>())
        return rt->Place(parent, position, scale);
    // half takes its sign from the scale, so the abs below keeps min under max when a negative
    // scale mirrors.
    const glm::vec2 half = UiLayout::DefaultSize(go, parent.max - parent.min) * 0.5f * scale;
    const glm::vec2 centre = (parent.min + parent.max) * 0.5f + position;
    return {centre - glm::abs(half), centre + glm::abs(half)};
}

class Builder {
  public:
    Builder(std::vector<UiLayout::Node>& nodes, Canvas& canvas, float scale)
        : nodes_(nodes), canvas_(canvas), scale_(scale) {}

    void Add(GameObject& go, const Box& box, int parent) {
        // Only the stored rect is in screen pixels; box stays in reference pixels for placing the
        // children.
        nodes_.push_back({&go, {box.min * scale_, box.max * scale_}, scale_, &canvas_, parent});
        // An index, because adding the children may reallocate nodes_.
        const int self = static_cast<int>(nodes_.size()) - 1;
        const auto* grid = go.GetComponent<GridLayoutGroup>();
        if (grid && !grid->isActiveAndEnabled()) grid = nullptr;
        int cell = 0;
        for (const auto& child : go.children()) {
            // A nested canvas has its own entry from CollectCanvases and would be listed twice.
            // Skipped children use up no grid cell.
            if (!Shown(*child) || Has<Canvas>(*child)) continue;
            Add(*child, grid ? grid->Cell(box, cell++) : Place(*child, box), self);
        }
    }

  private:
    std::vector<UiLayout::Node>& nodes_;
    Canvas& canvas_;
    float scale_;
};

}  // namespace

glm::vec2 UiLayout::DefaultSize(const GameObject& go, glm::vec2 parentSize) {
    if (const auto* stick = go.GetComponent<Joystick>()) {
        // A range of 60 gives a square of 120; below 20 it stays at 40.
        const float knob = std::max(stick->range, 20.0f) * 2.0f;
        return {knob, knob};
    }
    // The order decides for objects with several components: a Button with an Image gets 240x72,
    // not 100x100.
    if (Has<Slider>(go)) return {320.0f, 40.0f};
    if (Has<Dropdown>(go)) return {320.0f, 64.0f};
    if (Has<Button>(go)) return {240.0f, 72.0f};
    if (Has<Image>(go)) return {100.0f, 100.0f};
    // A label or a group fills its parent, so it centres on it.
    return parentSize;
}

UiLayout UiLayout::Compute(const World& world, glm::vec2 screenSize) {
    UiLayout layout;
    // Written as a negation so that NaN sizes are turned away too.
    if (!(screenSize.x > 0 && screenSize.y > 0)) return layout;
    // The scene lists are only read here; World hands them out through non-const access.
    World& w = const_cast<World&>(world);
    std::vector<CanvasEntry> canvases;
    for (Scene* scene : {&w.activeScene(), &w.persistentScene()})
        for (const auto& root : scene->roots())
            CollectCanvases(*root, canvases);
    // Stable, so canvases of equal sortingOrder keep the order they were collected in, the active
    // scene's first.
    std::stable_sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) {
        return a.canvas->sortingOrder < b.canvas->sortingOrder;
    });
    for (const auto& entry : canvases) {
        const float scale = entry.canvas->ScaleFor(screenSize);
        // At 1920x1080 with a 1280x720 reference, scale is 1.5 and this box is 1280x720; Builder
        // multiplies it back.
        const Box screen{glm::vec2(0.0f), screenSize / scale};
        const Box box = Has<RectTransform>(*entry.object) ? Place(*entry.object, screen) : screen;
        Builder(layout.nodes_, *entry.canvas, scale).Add(*entry.object, box, -1);
    }
    return layout;
}

UiRect UiLayout::JoystickArea(const Node& node) {
    const auto* stick = node.object->GetComponent<Joystick>();
    // A range of 60 at scale 1.5 adds 90 screen pixels on every side.
    const float grow = stick ? std::max(stick->range, 0.0f) * node.scale : 0.0f;
    return {node.rect.min - grow, node.rect.max + grow};
}

UiRect UiLayout::OptionRect(const Node& dropdown, int index) {
    const float h = dropdown.rect.max.y - dropdown.rect.min.y;
    // Rows hang below the dropdown: for one spanning y 400 to 464, row 0 spans 336 to 400 and row
    // 1 spans 272 to 336.
    const float top = dropdown.rect.min.y - h * static_cast<float>(index);
    return {{dropdown.rect.min.x, top - h}, {dropdown.rect.max.x, top}};
}

const UiLayout::Node* UiLayout::TargetAt(glm::vec2 p) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const GameObject& go = *it->object;
        // Tested before the plain rect, because the joystick's area reaches beyond it.
        if (Takes<Joystick>(go) && JoystickArea(*it).Contains(p)) return &*it;
        if (!it->rect.Contains(p)) continue;
        const Image* image = go.GetComponent<Image>();
        if ((image && image->isActiveAndEnabled() && image->raycastTarget) || Takes<Button>(go) ||
            Takes<Dropdown>(go) || Takes<Slider>(go))
            return &*it;
    }
    return nullptr;
}

const UiLayout::Node* UiLayout::Find(const GameObject& object) const {
    for (const auto& n : nodes_)
        if (n.object == &object) return &n;
    return nullptr;
}

Button* UiLayout::ButtonAt(glm::vec2 p) const {
    const Node* node = TargetAt(p);
    // The press goes to the nearest element that handles it: a label on a button presses
    // the button, and a button inside a slider's area does not give way to the slider.
    for (; node;
         node = node->parent < 0 ? nullptr : &nodes_[static_cast<std::size_t>(node->parent)]) {
        const GameObject& go = *node->object;
        // A button that is not interactable still ends the climb, so the press does not reach a
        // button further up.
        if (auto* button = go.GetComponent<Button>(); button && button->isActiveAndEnabled())
            return button->interactable ? button : nullptr;
        if (Takes<Dropdown>(go) || Takes<Slider>(go) || Takes<Joystick>(go)) return nullptr;
    }
    return nullptr;
}

bool UiLayout::Blocks(glm::vec2 p) const {
    return TargetAt(p) != nullptr;
}

}  // namespace engine
