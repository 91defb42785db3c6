// The kit's family car for the driver's tests: a 1.8 × 1.5 × 4.2 box of 1200 kg, settled
// on its wheels and taking the driver's input with the engine running.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsProbe.h"
#include "tests/support/TestWorld.h"

namespace autoplay_test {

inline engine::VehicleController& AddDrivenCar(testing_support::TestWorld& tw, glm::vec3 at) {
    engine::GameObject& go = physics_test::Place(tw.world(), "Car", at);
    go.SetActive(false);
    physics_test::AddBox(go, {1.8f, 1.5f, 4.2f});
    go.AddComponent<engine::Rigidbody>()->mass = 1200;
    auto* car = go.AddComponent<engine::VehicleController>();
    go.SetActive(true);
    tw.RunFor(0.5);
    car->canControl = true;
    car->StartEngine();
    return *car;
}

}  // namespace autoplay_test
