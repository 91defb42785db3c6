/*
 * Turns window points of the mouse and fingers into UI events, scene touches and view drags. Down
 * decides what a press belongs to, and looking_ remembers by pointer id which presses may turn the
 * view until Up or Cancel. Move and Up feed the same pointer to Drag and then to the UI. SetScreen
 * has to be kept current, because each conversion and hit test depends on its sizes and viewport.
 */
#include "app/player/PointerRouter.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/input/TouchPicker.h"
#include "engine/render/CameraMath.h"

namespace player {

// Scales and flips y. With a 1280x720 window on a 2560x1440 framebuffer, (100, 50) becomes (200,
// 1440 - 100) = (200, 1340). The lower bound of 1 avoids dividing by zero for a window without
// size.
glm::vec2 PointerRouter::ToFramebuffer(glm::vec2 windowPoint) const {
    const glm::vec2 w = glm::max(screen_.windowSize, glm::vec2(1.0f));
    const glm::vec2 scale = screen_.drawableSize / w;
    return {windowPoint.x * scale.x, screen_.drawableSize.y - windowPoint.y * scale.y};
}

glm::vec2 PointerRouter::ToGame(glm::vec2 windowPoint) const {
    return ToFramebuffer(windowPoint) - glm::vec2(static_cast<float>(screen_.viewport.x),
                                                  static_cast<float>(screen_.viewport.y));
}

// The far edges are excluded: in a game area 1280 wide, x = 1279.5 is inside and 1280 is on the
// bar.
bool PointerRouter::InGame(glm::vec2 windowPoint) const {
    const glm::vec2 p = ToGame(windowPoint);
    const glm::vec2 size = GameSize();
    return p.x >= 0.0f && p.y >= 0.0f && p.x < size.x && p.y < size.y;
}

bool PointerRouter::TouchScene(engine::World& world, glm::vec2 windowPoint) {
    engine::Camera* camera = engine::CameraMath::ActiveCamera(world);
    if (!camera) return false;
    // The picker gets framebuffer pixels together with the viewport, unlike the UI, which gets
    // points already relative to the game's area.
    engine::GameObject* touched =
        engine::TouchPicker::At(world, *camera, screen_.viewport, ToFramebuffer(windowPoint));
    if (!touched) return false;
    world.input().QueueTouch(*touched);
    return true;
}

bool PointerRouter::Down(engine::World& world, glm::vec2 windowPoint, int pointerId) {
    world.input().SetPointer(ToGame(windowPoint));
    last_[pointerId] = windowPoint;
    // Forgets an earlier press with this id, so a press on a bar or on the UI cannot inherit its
    // view drag.
    looking_.erase(pointerId);
    if (!InGame(windowPoint)) return false;
    if (ui_.PointerDown(world, ToGame(windowPoint), GameSize(), pointerId)) return true;
    // Marked before the scene is tested, so a press on empty space still turns the view although
    // Down returns false.
    looking_.insert(pointerId);
    return TouchScene(world, windowPoint);
}

void PointerRouter::Drag(engine::World& world, glm::vec2 windowPoint, int pointerId) {
    auto last = last_.find(pointerId);
    const bool dragging = looking_.count(pointerId) > 0 || (pointerId == 0 && rightHeld_);
    if (dragging && last != last_.end()) {
        // Window units point down and the UI's pixels up; screen heights keep a drag the same
        // turn on every screen size and density.
        const glm::vec2 delta = ToGame(windowPoint) - ToGame(last->second);
        // A drag of 72 pixels in a game area 720 high counts as 0.1. The lower bound of 1 avoids
        // dividing by zero.
        const float height = std::max(GameSize().y, 1.0f);
        world.input().QueuePointerDrag(delta / height);
    }
    // Updated even when nothing is dragged, so pressing the right button later starts from the
    // latest position and the view does not jump.
    last_[pointerId] = windowPoint;
}

void PointerRouter::Move(engine::World& world, glm::vec2 windowPoint, int pointerId) {
    world.input().SetPointer(ToGame(windowPoint));
    Drag(world, windowPoint, pointerId);
    ui_.PointerMove(world, ToGame(windowPoint), GameSize(), pointerId);
}

void PointerRouter::Up(engine::World& world, glm::vec2 windowPoint, int pointerId) {
    world.input().SetPointer(ToGame(windowPoint));
    // Must run before looking_ is cleared, or the movement between the last Move and the release
    // would be lost.
    Drag(world, windowPoint, pointerId);
    looking_.erase(pointerId);
    // A finger's id is reused by the next finger; the mouse keeps its place.
    if (pointerId != 0) last_.erase(pointerId);
    ui_.PointerUp(world, ToGame(windowPoint), GameSize(), pointerId);
}

}  // namespace player
