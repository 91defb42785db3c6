/*
 * Turns the skills' decisions into input on the world and remembers what is held, so that it can
 * be let go. A frame runs BeginFrame, then the skills' calls, then EndFrame, which releases a
 * stick or brake that was not set in between.
 */
#include "autoplay/Hands.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/TouchPicker.h"

namespace autoplay {

namespace {
float Clamp1(float v) {
    return std::clamp(v, -1.0f, 1.0f);
}
// The screen a touch lands on headless, as the runner's scripts touch.
constexpr glm::vec2 kTouchScreen{1280.0f, 720.0f};
}  // namespace

Hands::Hands(engine::World& world, PressCheck pressCheck)
    : world_(world), pressCheck_(std::move(pressCheck)) {}

void Hands::BeginFrame() {
    stickSet_ = false;
    brakeSet_ = false;
    lastRefusal_.clear();
}

void Hands::EndFrame() {
    if (!stickSet_ && stick_ != glm::vec2(0.0f)) Stick({0.0f, 0.0f});
    if (!brakeSet_ && brake_) Brake(false);
    stickSet_ = false;
    brakeSet_ = false;
}

void Hands::Stick(glm::vec2 axes) {
    stick_ = {Clamp1(axes.x), Clamp1(axes.y)};
    stickSet_ = true;
    world_.input().SetAxis("Horizontal", stick_.x);
    world_.input().SetAxis("Vertical", stick_.y);
}

// Replaces y and keeps x as last set, so Throttle and Steer work in either order within a frame.
void Hands::Throttle(float value) {
    Stick({stick_.x, value});
}

void Hands::Steer(float value) {
    Stick({value, stick_.y});
}

void Hands::Brake(bool on) {
    // Marked before the early return: a brake held over many frames queues one key down, yet each
    // repeated call still keeps EndFrame from releasing it.
    brakeSet_ = true;
    if (on == brake_) return;
    brake_ = on;
    world_.input().QueueKey("Space", on);
}

void Hands::Tap(const std::string& key) {
    world_.input().QueueKey(key, true);
    world_.input().QueueKey(key, false);
}

bool Hands::Press(engine::GameObject& button) {
    if (pressCheck_) {
        // An empty answer lets the press go ahead and also wipes an earlier refusal.
        lastRefusal_ = pressCheck_(world_, button);
        if (!lastRefusal_.empty()) return false;
    }
    world_.input().QueuePress(button);
    return true;
}

void Hands::Touch(engine::GameObject& target) {
    // The same landing point as a script's touch: a flat copy lying over the target takes it.
    engine::GameObject* touched = engine::TouchPicker::AtCentreOf(world_, target, kTouchScreen);
    world_.input().QueueTouch(touched ? *touched : target);
}

}  // namespace autoplay
