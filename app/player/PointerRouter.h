// Where a mouse button or a finger goes: the UI first (engine::UiPointer), and a press the
// UI does not take is a touch of the scene: the object whose collider (3D or 2D) lies under
// the point seen through the active camera (engine::TouchPicker) gets OnMouseDown in the
// next frame.
// A press the UI does not take also starts a drag that turns the view (Input::pointerDrag),
// as does the mouse while its right button is held; a drag that began on a UI element (the
// stick, a button) never turns it.
// Points arrive in window units from the top left; the game is drawn letterboxed into
// part of a framebuffer whose pixels may be finer than window units (high-density screens).
#pragma once

#include <map>
#include <set>

#include <glm/glm.hpp>

#include "engine/render/Viewport.h"
#include "engine/ui/UiPointer.h"

namespace engine {
class World;
}

namespace player {

class PointerRouter {
  public:
    struct Screen {
        glm::vec2 windowSize{1280.0f, 720.0f};    // window units
        glm::vec2 drawableSize{1280.0f, 720.0f};  // framebuffer pixels
        engine::Viewport viewport{0, 0, 1280,
                                  720};  // where the game is drawn, from the bottom left
    };

    void SetScreen(const Screen& screen) { screen_ = screen; }
    const Screen& screen() const { return screen_; }

    // False when the press fell on a letterbox bar or on nothing.
    bool Down(engine::World& world, glm::vec2 windowPoint, int pointerId = 0);
    void Move(engine::World& world, glm::vec2 windowPoint, int pointerId = 0);
    void Up(engine::World& world, glm::vec2 windowPoint, int pointerId = 0);
    void Cancel(int pointerId = 0) {
        ui_.Cancel(pointerId);
        looking_.erase(pointerId);
    }
    // The right mouse button: while it is held, moving the mouse (pointer 0) turns the view.
    void RightButton(bool down) { rightHeld_ = down; }

    // Framebuffer pixels from the bottom left, as the renderer and CameraMath count them.
    glm::vec2 ToFramebuffer(glm::vec2 windowPoint) const;
    // Pixels of the game's area from its bottom left, as the UI counts them.
    glm::vec2 ToGame(glm::vec2 windowPoint) const;
    bool InGame(glm::vec2 windowPoint) const;

  private:
    glm::vec2 GameSize() const {
        return {static_cast<float>(screen_.viewport.width),
                static_cast<float>(screen_.viewport.height)};
    }
    bool TouchScene(engine::World& world, glm::vec2 windowPoint);
    void Drag(engine::World& world, glm::vec2 windowPoint, int pointerId);

    Screen screen_;
    engine::UiPointer ui_;
    // Pointers dragging the view; where each pointer was last, in window units.
    std::set<int> looking_;
    std::map<int, glm::vec2> last_;
    bool rightHeld_ = false;
};

}  // namespace player
