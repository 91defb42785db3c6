/*
 * Turns the connected car's speed, throttle and engine state into display text, and writes the
 * speed to a Text component in LateUpdate.
 */
#include "engine/kits/vehicle/VehicleDashboard.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

constexpr int kGears = 5;
// Rolling back slower than this still shows the forward gear.
constexpr float kReversing = 0.3f;

}  // namespace

void VehicleDashboard::Connect(VehicleController& v) {
    vehicle = &v;
}

int VehicleDashboard::kmh() const {
    const VehicleController* v = vehicle.Get();
    // Rounds to the nearest whole number: 10.2 units per second is 36.72, shown as 37.
    return v ? static_cast<int>(std::lround(v->speed() * 3.6f)) : 0;
}

std::string VehicleDashboard::speedText() const {
    return std::to_string(kmh()) + " km/h";
}

std::string VehicleDashboard::gear() const {
    const VehicleController* v = vehicle.Get();
    if (!v || !v->engineRunning) return "N";
    const float fwd = v->forwardSpeed();
    // Near standstill the throttle decides, so R shows as soon as the car pulls backwards.
    if (fwd < -kReversing || (fwd <= kReversing && v->throttle() < 0.0f)) return "R";
    const float top = v->maxSpeed > 0 ? v->maxSpeed : 1.0f;
    // Five equal bands up to maxSpeed: 9 of 20 gives 1 + floor(2.25) = 3. At the top speed itself
    // the sum is 6, which the clamp below brings back to 5.
    const int g = 1 + static_cast<int>(std::floor(std::max(fwd, 0.0f) / top * kGears));
    return std::to_string(std::clamp(g, 1, kGears));
}

void VehicleDashboard::LateUpdate() {
    if (auto* text = gameObject().GetComponentInChildren<Text>()) text->text = speedText();
}

void VehicleDashboard::Describe(ClassBuilder<VehicleDashboard>& c) {
    c.field("vehicle", &VehicleDashboard::vehicle);
}

}  // namespace engine
