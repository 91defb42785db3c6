/*
 * Turns input queued between frames into the state that one frame reads. The Queue calls collect
 * events and tell the observer at once; BeginFrame then moves what is pending into the current
 * state, so it has to run before the frame's reads.
 */
#include "engine/input/Input.h"

#include <utility>

#include "engine/core/GameObject.h"

namespace engine {

float Input::GetAxis(const std::string& axis) const {
    if (gameplayBlocked_) return 0.0f;
    if (axis == "Mouse X") return delta_.x * kMouseAxisPerPixel;
    if (axis == "Mouse Y") return delta_.y * kMouseAxisPerPixel;
    auto it = axes_.find(axis);
    return it == axes_.end() ? 0.0f : it->second;
}

bool Input::IsMenuKey(const std::string& key) {
    if (key == "Escape" || key == "Back") return true;
    if (key.size() == 1) return key[0] >= '0' && key[0] <= '9';
    // One-character names are settled above, so the letter "F" never reaches the key[1] test; an
    // empty name fails on key[0].
    return key.size() <= 3 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9';
}

void Input::QueueTouch(GameObject& target) {
    touches_.emplace_back(&target);
    pendingPress_ = true;
    if (observer_) observer_->OnTouch(target);
}

void Input::QueuePress(GameObject& target) {
    presses_.emplace_back(&target);
    pendingPress_ = true;
    if (observer_) observer_->OnPress(target);
}

void Input::BeginFrame() {
    drag_ = std::exchange(pendingDrag_, glm::vec2(0.0f));
    // Measured from frame start to frame start, however many moves came between: from (10, 0) to
    // (30, 0) delta_ is (20, 0) and "Mouse X" reads 2.
    delta_ = pointer_ - framePointer_;
    framePointer_ = pointer_;
    pressedThisFrame_ = std::exchange(pendingPress_, false);
    downThisFrame_.clear();
    upThisFrame_.clear();
    // A key pressed and released between two frames still counts as down for one frame;
    // its release is then carried to the next frame.
    std::vector<KeyEvent> later;
    for (auto& e : keyEvents_) {
        if (!later.empty()) {
            later.push_back(e);  // keep the order of whatever follows a carried event
            continue;
        }
        if (e.down) {
            // Down, up, down on a free key thus spreads over three frames: down, then up, then
            // down again.
            if (upThisFrame_.count(e.key) || downThisFrame_.count(e.key)) {
                later.push_back(e);
                continue;
            }
            // A repeated down for a key already held is no new press.
            if (!held_.count(e.key)) downThisFrame_.insert(e.key);
            held_.insert(e.key);
        } else {
            if (downThisFrame_.count(e.key)) {
                later.push_back(e);
                continue;
            }
            if (held_.erase(e.key)) upThisFrame_.insert(e.key);
        }
    }
    keyEvents_ = std::move(later);
}

}  // namespace engine
