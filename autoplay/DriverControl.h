// The driver's feet and hands on a path: pure pursuit on the car's heading for the wheel, a
// speed that drops for corners and for the end of the path for the pedals, the brake to
// stop, and a short reverse when the car stands against something.
#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class VehicleController;
}  // namespace engine

namespace autoplay {

class Hands;

class DriverControl {
  public:
    struct Tuning {
        // Metres per second on a straight road, and through a right-angle turn.
        float cruiseSpeed = 10.0f;
        float cornerSpeed = 4.0f;
        // The slowing planned for corners and stops, m/s²: well inside what the engine's
        // braking alone gives, so the brake is only the last word.
        float deceleration = 3.0f;
        // The point steered at lies this far ahead, plus lookAheadTime seconds of speed.
        float minLookAhead = 4.0f;
        float lookAheadTime = 0.5f;
        // Within this of the end the car counts as there.
        float stopRadius = 1.5f;
        // Pedal down and no motion for this long: it backs off for reverseTime.
        float stuckTime = 1.0f;
        float reverseTime = 1.5f;
    };
    enum class State { Idle, Driving, Reversing, Stopping, Stopped };

    DriverControl() = default;
    explicit DriverControl(Tuning tuning) : tuning_(tuning) {}

    // A new path from where the car is; endSpeed 0 stops at its end, more drives through
    // the end at that speed (a checkpoint the car only has to enter) and stops beyond it.
    void Follow(std::vector<glm::vec3> path, float endSpeed = 0.0f);
    void Clear();

    // One frame: the stick and the brake for the car as it is now.
    State Step(const engine::VehicleController& car, Hands& hands, double dt);

    State state() const { return state_; }
    const std::vector<glm::vec3>& path() const { return path_; }
    // The index of the path point driven toward.
    std::size_t target() const { return segment_ + 1; }
    // Along the path from the car to its end, as of the last step.
    float remaining() const { return remaining_; }

  private:
    void Advance(glm::vec2 pos);
    glm::vec2 LookAhead(glm::vec2 pos, float distance) const;
    float SpeedFor(float remaining, float steerAngle) const;

    Tuning tuning_;
    std::vector<glm::vec3> path_;
    float endSpeed_ = 0.0f;
    std::size_t segment_ = 0;
    float remaining_ = 0.0f;
    State state_ = State::Idle;
    double stuckFor_ = 0.0;
    double reverseFor_ = 0.0;
    // Set by Follow: the next step puts the car's own position at the path's start.
    bool fresh_ = false;
};

}  // namespace autoplay
