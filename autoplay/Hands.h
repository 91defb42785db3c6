// What the autopilot plays with: the stick (or the pedals and the wheel), the brake, the
// keys, and presses and touches of what is shown. Nothing else reaches the game, so a
// level the pilot finishes is one a person can finish.
#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace autoplay {

class Hands {
  public:
    // Why a player could not press `button` now ("" when they can).
    using PressCheck =
        std::function<std::string(const engine::World& world, const engine::GameObject& button)>;

    Hands(engine::World& world, PressCheck pressCheck);

    // Called before the skills decide a frame: a control that no skill sets this frame
    // is let go in EndFrame, as a hand leaves the stick.
    void BeginFrame();
    void EndFrame();

    // The stick: x to the right, y forward, each -1..1. On foot it walks, in the car the
    // same axes steer (x) and drive (y, negative reverses).
    void Stick(glm::vec2 axes);
    void Throttle(float value);
    void Steer(float value);
    void Brake(bool on);
    // A key pressed and let go in the next frame.
    void Tap(const std::string& key);
    // Presses a button a player sees; false (and nothing pressed) when they could not,
    // with the reason in lastRefusal().
    bool Press(engine::GameObject& button);
    // Touches an object where a finger would land on it.
    void Touch(engine::GameObject& target);

    const std::string& lastRefusal() const { return lastRefusal_; }
    glm::vec2 stick() const { return stick_; }
    bool braking() const { return brake_; }

  private:
    engine::World& world_;
    PressCheck pressCheck_;
    glm::vec2 stick_{0.0f};
    bool brake_ = false;
    bool stickSet_ = false, brakeSet_ = false;
    std::string lastRefusal_;
};

}  // namespace autoplay
