#include "engine/ui/Button.h"

#include "engine/core/CallGuard.h"
#include "engine/core/World.h"

namespace engine {

int Button::AddListener(std::function<void()> listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
}

void Button::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Button::RemoveAllListeners() {
    listeners_.clear();
}

Button::Look Button::look() const {
    if (!interactable) return Look::Disabled;
    if (held_) return Look::Pressed;
    if (hovered_ || selected_) return Look::Highlighted;
    return Look::Normal;
}

glm::vec4 Button::LookColor() const {
    switch (look()) {
        case Look::Disabled:
            return disabledColor;
        case Look::Pressed:
            return pressedColor;
        case Look::Highlighted:
            return highlightedColor;
        case Look::Normal:
            break;
    }
    return normalColor;
}

void Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return;
    // A stored call that presses this button again (directly or through another button)
    // would recurse without end: a press during its own press is refused.
    if (pressing_) {
        world().log().Warning("'" + gameObject().Path() + "' pressed again while its press runs");
        return;
    }
    pressing_ = true;
    struct Reset {
        Ref<Button> button;
        ~Reset() {
            if (button) button->pressing_ = false;
        }
    } reset{Ref<Button>(this)};
    Ref<Button> self(this);
    auto where = [&] { return "a click listener of '" + gameObject().Path() + "'"; };
    // Stored calls first, then code listeners; each is its own callback boundary. A copy
    // of the list, because a listener may add or remove listeners.
    auto calls = onClick;
    for (const auto& call : calls) {
        if (!self) return;
        CallGuard::Run(world().log(), where, [&] { call.Invoke(world()); });
    }
    auto listeners = listeners_;
    for (const auto& l : listeners) {
        if (!self) return;
        CallGuard::Run(world().log(), where, l.fn);
    }
}

}  // namespace engine
