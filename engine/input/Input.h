// Input state of the current frame: keys (down, up, held), the pointer and touches, and
// named axes. Events arrive between frames (from the window or the runner's script) and
// take effect when the next frame begins.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/input/InputObserver.h"

namespace engine {

class GameObject;

class Input {
  public:
    // Keys by the names of KeyName::All().
    bool GetKey(const std::string& key) const { return Reads(key) && held_.count(key) > 0; }
    bool GetKeyDown(const std::string& key) const {
        return Reads(key) && downThisFrame_.count(key) > 0;
    }
    bool GetKeyUp(const std::string& key) const {
        return Reads(key) && upThisFrame_.count(key) > 0;
    }

    // Named axes set from outside, and "Mouse X" / "Mouse Y": the pointer's movement this
    // frame in tenths of a screen pixel's worth (kMouseAxisPerPixel per pixel).
    float GetAxis(const std::string& axis) const;
    static constexpr float kMouseAxisPerPixel = 0.1f;
    void SetAxis(const std::string& axis, float value) {
        axes_[axis] = value;
        if (observer_) observer_->OnAxis(axis, value);
    }

    glm::vec2 pointerPosition() const { return pointer_; }
    void SetPointer(glm::vec2 p) {
        pointer_ = p;
        if (observer_) observer_->OnPointer(p);
    }
    // How far the pointer moved since the last frame began, in screen pixels.
    glm::vec2 pointerDelta() const { return delta_; }
    // A primary-button press or a touch began this frame (a pressed UI button included).
    bool pointerPressed() const { return pressedThisFrame_; }
    // Queued for the next frame.
    void QueuePointerPress() {
        pendingPress_ = true;
        if (observer_) observer_->OnPointerPress();
    }
    // How far a pointer was dragged over the screen's free area this frame (a press that no
    // UI element took, or the mouse with its right button held), in screen heights: x to
    // the right, y up. What turns a view by hand.
    // A look drag is play input too, so a popup holds it back like the stick.
    glm::vec2 pointerDrag() const { return gameplayBlocked_ ? glm::vec2(0.0f) : drag_; }
    // Queued for the next frame; several drags between two frames add up.
    void QueuePointerDrag(glm::vec2 screenHeights) {
        pendingDrag_ += screenHeights;
        if (observer_) observer_->OnPointerDrag(screenHeights);
    }
    // -1 while only `negative` is held, 1 while only `positive` is, else 0.
    float KeyAxis(const std::string& negative, const std::string& positive) const {
        return (GetKey(positive) ? 1.0f : 0.0f) - (GetKey(negative) ? 1.0f : 0.0f);
    }
    bool touchSimulation() const { return touchSimulation_; }
    void setTouchSimulation(bool on) { touchSimulation_ = on; }

    // Held back while something covers the controls (a popup): the axes and the joystick
    // read at rest and the keys of play (letters, Space, Return, the arrows) read as up;
    // the keys that work menus and shortcuts (Escape, Back, the digits, F1..F12) still
    // read. Events keep arriving, so a key held through the block reads held after it.
    // Whoever blocks unblocks: the flag outlives scenes.
    bool gameplayBlocked() const { return gameplayBlocked_; }
    void SetGameplayBlocked(bool on) { gameplayBlocked_ = on; }
    // Whether `key` still reads while gameplay input is held back.
    static bool IsMenuKey(const std::string& key);

    // Queued for the next frame.
    void QueueKey(const std::string& key, bool down) {
        keyEvents_.push_back({key, down});
        if (observer_) observer_->OnKey(key, down);
    }
    // A touch on an object's collider, as the hit test of a real touch would find it.
    void QueueTouch(GameObject& target);
    // A press on a UI button's object.
    void QueuePress(GameObject& target);

    // Told of every input above as it arrives; null: nobody. The observer outlives its use.
    void SetObserver(InputObserver* observer) { observer_ = observer; }

    // Called by the world at the start of a frame.
    void BeginFrame();
    std::vector<Ref<GameObject>> TakeTouches() { return std::exchange(touches_, {}); }
    std::vector<Ref<GameObject>> TakePresses() { return std::exchange(presses_, {}); }

  private:
    bool Reads(const std::string& key) const { return !gameplayBlocked_ || IsMenuKey(key); }

    struct KeyEvent {
        std::string key;
        bool down;
    };
    std::unordered_set<std::string> held_, downThisFrame_, upThisFrame_;
    std::unordered_map<std::string, float> axes_;
    std::vector<KeyEvent> keyEvents_;
    std::vector<Ref<GameObject>> touches_, presses_;
    glm::vec2 pointer_{0.0f};
    glm::vec2 framePointer_{0.0f}, delta_{0.0f};
    bool pendingPress_ = false, pressedThisFrame_ = false;
    glm::vec2 drag_{0.0f}, pendingDrag_{0.0f};
    bool touchSimulation_ = false;
    bool gameplayBlocked_ = false;
    InputObserver* observer_ = nullptr;
};

}  // namespace engine
