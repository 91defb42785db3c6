// A UI button: click listeners added by code and calls stored by the scene. A press from
// a touch, a mouse click or the runner's script all arrive through Press.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/PersistentCall.h"

namespace engine {

class Button : public Behaviour {
  public:
    bool interactable = true;
    std::vector<PersistentCall> onClick;

    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    void RemoveAllListeners();
    std::size_t ListenerCount() const { return listeners_.size(); }

    // Does nothing when the button is not interactable or not active and enabled.
    void Press();

    static void Describe(ClassBuilder<Button>& c) {
        c.field("interactable", &Button::interactable);
        c.field("onClick", &Button::onClick);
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
};

}  // namespace engine
