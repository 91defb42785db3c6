#include "autoplay/DriverControl.h"

#include <algorithm>
#include <cmath>

#include "autoplay/Hands.h"
#include "engine/kits/vehicle/VehicleController.h"

namespace autoplay {

namespace {
// Nearer than this to a corner of the path, the car steers for the next one.
constexpr float kCornerReach = 2.5f;
// Standing: slower than this, in metres per second.
constexpr float kStanding = 0.25f;
// A target this far round (degrees) and this near (metres) is not turned to but backed to.
constexpr float kBehind = 100.0f;
constexpr float kBackUpReach = 10.0f;
// Past the end of a path driven through and this near it, the car stops rather than
// turning back (for a stop: twice the stop radius).
constexpr float kPassedReach = 4.0f;
// How far ahead corners are looked for.
constexpr float kCornerHorizon = 60.0f;

glm::vec2 Flat(glm::vec3 p) {
    return {p.x, p.z};
}

glm::vec2 FlatDirection(glm::vec3 v) {
    const glm::vec2 f = Flat(v);
    const float len = glm::length(f);
    return len > 1e-5f ? f / len : glm::vec2(0.0f, 1.0f);
}

// The fraction along a-b where p falls, unclamped.
float Along(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    return len2 > 0.0f ? glm::dot(p - a, ab) / len2 : 1.0f;
}
}  // namespace

void DriverControl::Follow(std::vector<glm::vec3> path, float endSpeed) {
    path_ = std::move(path);
    endSpeed_ = std::max(endSpeed, 0.0f);
    segment_ = 0;
    remaining_ = 0.0f;
    stuckFor_ = 0.0;
    reverseFor_ = 0.0;
    fresh_ = true;
    state_ = path_.empty() ? State::Idle : State::Driving;
}

void DriverControl::Clear() {
    Follow({});
}

void DriverControl::Advance(glm::vec2 pos) {
    while (segment_ + 2 < path_.size()) {
        const glm::vec2 a = Flat(path_[segment_]), b = Flat(path_[segment_ + 1]);
        if (Along(a, b, pos) < 1.0f && glm::distance(pos, b) > kCornerReach) break;
        ++segment_;
    }
    const glm::vec2 a = Flat(path_[segment_]), b = Flat(path_[segment_ + 1]);
    const glm::vec2 foot = a + (b - a) * std::clamp(Along(a, b, pos), 0.0f, 1.0f);
    remaining_ = glm::distance(foot, b);
    for (std::size_t k = segment_ + 2; k < path_.size(); ++k)
        remaining_ += glm::distance(Flat(path_[k - 1]), Flat(path_[k]));
}

glm::vec2 DriverControl::LookAhead(glm::vec2 pos, float distance) const {
    const glm::vec2 a = Flat(path_[segment_]), b = Flat(path_[segment_ + 1]);
    glm::vec2 at = a + (b - a) * std::clamp(Along(a, b, pos), 0.0f, 1.0f);
    for (std::size_t k = segment_ + 1; k < path_.size(); ++k) {
        const glm::vec2 next = Flat(path_[k]);
        const float leg = glm::distance(at, next);
        if (leg >= distance) return at + (next - at) * (distance / leg);
        distance -= leg;
        at = next;
    }
    return Flat(path_.back());
}

float DriverControl::SpeedFor(float remaining, float steerAngle) const {
    const float a = std::max(tuning_.deceleration, 0.1f);
    float v = tuning_.cruiseSpeed;
    // Each corner ahead caps the speed now by what slowing at `a` leaves for it.
    float ahead = remaining;
    for (std::size_t k = path_.size() - 1; k > segment_ + 1; --k)
        ahead -= glm::distance(Flat(path_[k - 1]), Flat(path_[k]));
    for (std::size_t k = segment_ + 1; k + 1 < path_.size() && ahead < kCornerHorizon; ++k) {
        const glm::vec2 in = Flat(path_[k]) - Flat(path_[k - 1]);
        const glm::vec2 out = Flat(path_[k + 1]) - Flat(path_[k]);
        const float li = glm::length(in), lo = glm::length(out);
        if (li > 1e-4f && lo > 1e-4f) {
            const float turn = std::acos(std::clamp(glm::dot(in, out) / (li * lo), -1.0f, 1.0f));
            const float corner =
                tuning_.cruiseSpeed + (tuning_.cornerSpeed - tuning_.cruiseSpeed) *
                                          std::min(1.0f, turn / glm::radians(90.0f));
            v = std::min(v, std::sqrt(corner * corner + 2.0f * a * std::max(ahead, 0.0f)));
        }
        ahead += lo;
    }
    const float toStop = std::max(remaining - 0.5f * tuning_.stopRadius, 0.0f);
    v = std::min(v, std::sqrt(endSpeed_ * endSpeed_ + 2.0f * a * toStop));
    if (steerAngle > glm::radians(45.0f)) v = std::min(v, tuning_.cornerSpeed);
    return v;
}

DriverControl::State DriverControl::Step(const engine::VehicleController& car, Hands& hands,
                                         double dt) {
    const glm::vec2 pos = Flat(car.transform().position());
    const float v = car.forwardSpeed();
    if (path_.empty() || state_ == State::Stopped || state_ == State::Idle) {
        hands.Stick({0.0f, 0.0f});
        hands.Brake(true);
        return state_;
    }
    if (fresh_) {
        // The path starts where the car stands, so the first leg is steered from there.
        if (glm::distance(pos, Flat(path_.front())) > 0.5f)
            path_.insert(path_.begin(), car.transform().position());
        if (path_.size() < 2) path_.push_back(path_.front());
        fresh_ = false;
    }
    Advance(pos);
    const bool last = segment_ + 2 >= path_.size();
    // The foot on the path may be at the end while the car stands off to one side of it.
    const float toEnd = glm::distance(pos, Flat(path_.back()));
    if (last) remaining_ = std::max(remaining_, toEnd);
    const float passedReach = endSpeed_ > 0.0f ? kPassedReach : 2.0f * tuning_.stopRadius;
    const bool passed = last && toEnd < passedReach &&
                        Along(Flat(path_[segment_]), Flat(path_.back()), pos) >= 1.0f;
    if (state_ != State::Reversing && (passed || (toEnd < tuning_.stopRadius && endSpeed_ <= 0.0f)))
        state_ = State::Stopping;
    if (state_ == State::Stopping) {
        hands.Stick({0.0f, 0.0f});
        hands.Brake(true);
        if (std::abs(v) < kStanding) state_ = State::Stopped;
        return state_;
    }

    const glm::vec2 fwd = FlatDirection(car.transform().forward());
    const glm::vec2 right = FlatDirection(car.transform().right());
    const glm::vec2 look =
        LookAhead(pos, std::max(tuning_.minLookAhead, tuning_.lookAheadTime * std::abs(v)));
    const glm::vec2 d = look - pos;
    const float reach = glm::length(d);
    const float alpha = std::atan2(glm::dot(d, right), glm::dot(d, fwd));

    if (state_ == State::Reversing) {
        reverseFor_ -= dt;
        // Backing with the wheel the other way swings the nose toward the target.
        hands.Stick({alpha > 0.0f ? -1.0f : 1.0f, -0.7f});
        hands.Brake(false);
        if (reverseFor_ <= 0.0) {
            state_ = State::Driving;
            stuckFor_ = 0.0;
        }
        return state_;
    }
    if (std::abs(alpha) > glm::radians(kBehind) && reach < kBackUpReach) {
        state_ = State::Reversing;
        reverseFor_ = tuning_.reverseTime;
        return Step(car, hands, 0.0);
    }

    // Pure pursuit: the arc through the look-ahead point, as a wheel angle.
    const float wheelbase = 2.0f * car.halfWheelbase;
    const float curvature = 2.0f * std::sin(alpha) / std::max(reach, 0.1f);
    const float wheel = glm::degrees(std::atan(wheelbase * curvature));
    const float fast =
        car.maxSpeed > 0.0f ? std::clamp(car.speed() / car.maxSpeed, 0.0f, 1.0f) : 0.0f;
    const float lock = std::max(car.maxSteerAngle * (1.0f - 0.5f * fast), 1.0f);
    const float steer = std::clamp(wheel / lock, -1.0f, 1.0f);

    const float error = SpeedFor(remaining_, std::abs(alpha)) - v;
    float throttle = 0.0f;
    bool brake = false;
    if (error > 0.3f)
        throttle = std::clamp(0.25f + 0.35f * error, 0.0f, 1.0f);
    else if (error > -0.8f)
        throttle = 0.06f;  // holds the speed: any pedal lifts the engine's braking
    else if (error < -3.0f)
        brake = true;
    if (throttle > 0.2f && std::abs(v) < kStanding) {
        stuckFor_ += dt;
        if (stuckFor_ >= tuning_.stuckTime) {
            state_ = State::Reversing;
            reverseFor_ = tuning_.reverseTime;
        }
    } else {
        stuckFor_ = 0.0;
    }
    hands.Stick({steer, throttle});
    hands.Brake(brake);
    return state_;
}

}  // namespace autoplay
