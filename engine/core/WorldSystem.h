// A piece of the engine that takes part in the frame (physics, rendering, UI events).
#pragma once

namespace engine {

class WorldSystem {
  public:
    virtual ~WorldSystem() = default;
    // Each fixed step, after FixedUpdate: physics and trigger events.
    virtual void FixedStep() {}
    // Input phase: touches and presses.
    virtual void InputPhase() {}
    // After LateUpdate, before the end of the frame (player only).
    virtual void Render() {}
    // The world is shutting down and is about to tear its scenes down: drop what the
    // system holds for them all at once rather than object by object.
    virtual void OnShutdown() {}
};

}  // namespace engine
