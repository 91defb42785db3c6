// The pointer (mouse or touch) on the UI. The window player hands every press, move and
// release here first; false means the UI did not take it and it is a touch of the 3D
// scene. Points are in screen pixels of the game's (letterboxed) area, origin at the
// bottom left, as UiRect; screenSize is that area's size.
//
// A press and release on the same button presses it through Input::QueuePress, so the
// click runs in the next frame's input phase like any other. A dropdown opens and closes
// on a click, and an open list takes the next press (an option chooses, anywhere else
// closes); a pinned list takes only presses on its rows and stays open. A slider follows the
// pointer while held. A joystick's knob follows the pointer from a press on it or within its range
// around it, and is released with the pointer. Each pointer id (finger) holds its own element, so a
// thumb on the stick and another on a button work together. An advert takes every press; a click on
// its close button (HouseAds::CloseButtonRect) closes it once the button shows.
#pragma once

#include <map>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace engine {

class Button;
class Dropdown;
class Joystick;
class Slider;
class World;

class UiPointer {
  public:
    bool PointerDown(World& world, glm::vec2 point, glm::vec2 screenSize, int pointerId = 0);
    bool PointerMove(World& world, glm::vec2 point, glm::vec2 screenSize, int pointerId = 0);
    bool PointerUp(World& world, glm::vec2 point, glm::vec2 screenSize, int pointerId = 0);
    // A pointer that left the window or a touch the system took back: nothing is pressed.
    void Cancel(int pointerId = 0);
    // Whether this pointer holds a UI element (a drag that began on the UI).
    bool Holding(int pointerId = 0) const { return held_.count(pointerId) > 0; }

  private:
    struct Held {
        Ref<Button> button;
        Ref<Slider> slider;
        Ref<Joystick> joystick;
        Ref<Dropdown> dropdown;
        glm::vec2 joystickCentre{0.0f};  // screen pixels
        float scale = 1.0f;
        bool overlay = false;  // a press taken by an open list or an advert
        bool adClose = false;  // began on the advert's close button
    };
    std::map<int, Held> held_;
    Ref<Button> hovered_;
};

}  // namespace engine
