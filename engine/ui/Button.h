// A UI button: click listeners added by code and calls stored by the scene. A press from
// a touch, a mouse click or the runner's script all arrive through Press. Its look tints
// the Image on its object: normal, highlighted (pointer over it), pressed (held down) and
// disabled (not interactable); a button the event system has selected looks highlighted.
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/PersistentCall.h"

namespace engine {

class Button : public Behaviour {
  public:
    bool interactable = true;
    std::vector<PersistentCall> onClick;
    glm::vec4 normalColor{1.0f};
    glm::vec4 highlightedColor{1.08f, 1.08f, 1.08f, 1.0f};
    glm::vec4 pressedColor{0.72f, 0.72f, 0.72f, 1.0f};
    glm::vec4 disabledColor{0.55f, 0.55f, 0.55f, 0.6f};

    enum class Look { Normal, Highlighted, Pressed, Disabled };
    Look look() const;
    glm::vec4 LookColor() const;
    // Set by the pointer while a finger holds the button or the mouse is over it.
    void setHeld(bool on) { held_ = on; }
    void setHovered(bool on) { hovered_ = on; }
    // Set by the event system while this button is its selection.
    void setSelected(bool on) { selected_ = on; }
    bool selected() const { return selected_; }

    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    void RemoveAllListeners();
    std::size_t ListenerCount() const { return listeners_.size(); }

    // Does nothing when the button is not interactable or not active and enabled.
    void Press();

    static void Describe(ClassBuilder<Button>& c) {
        c.field("interactable", &Button::interactable);
        c.field("onClick", &Button::onClick);
        c.field("normalColor", &Button::normalColor);
        c.field("highlightedColor", &Button::highlightedColor);
        c.field("pressedColor", &Button::pressedColor);
        c.field("disabledColor", &Button::disabledColor);
        c.op("Press", &Button::Press);
    }

  private:
    struct Listener {
        int id;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
    int nextId_ = 1;
    bool pressing_ = false;
    bool held_ = false;
    bool hovered_ = false;
    bool selected_ = false;
};

}  // namespace engine
