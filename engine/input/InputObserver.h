// Sees what reaches Input from outside the world as it arrives: the window player's
// recorder writes it down so that a run can be played again. Every call has a default
// that ignores it.
#pragma once

#include <string>

#include <glm/glm.hpp>

namespace engine {

class GameObject;

class InputObserver {
  public:
    virtual ~InputObserver() = default;
    virtual void OnKey(const std::string& /*key*/, bool /*down*/) {}
    virtual void OnAxis(const std::string& /*axis*/, float /*value*/) {}
    virtual void OnPointer(glm::vec2 /*position*/) {}
    virtual void OnPointerPress() {}
    virtual void OnPointerDrag(glm::vec2 /*screenHeights*/) {}
    virtual void OnTouch(GameObject& /*target*/) {}
    virtual void OnPress(GameObject& /*target*/) {}
};

}  // namespace engine
