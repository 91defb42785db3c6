// The walker: the stick read in the camera's frame, and a walk on a floor with a wall
// across it, round the wall's end to the marker behind it.
#include "autoplay/Walker.h"

#include <gtest/gtest.h>

#include <sstream>

#include <glm/gtc/quaternion.hpp>

#include "autoplay/Autopilot.h"
#include "engine/kits/FootController.h"
#include "engine/physics/CharacterController.h"
#include "tests/support/NavFloor.h"
#include "tests/support/TestWorld.h"

namespace {

using autoplay::Autopilot;

TEST(WalkerTest, WalksRoundAWallToTheMarkerAndStopsOnIt) {
    testing_support::TestWorld w;
    testing_support::NavFloor floor(w.world());
    // Open only at its north end.
    floor.Box("Wall", {0.0f, 1.5f, -2.0f}, {0.4f, 3.0f, 16.0f});
    floor.Build();

    engine::GameObject& camera = w->CreateGameObject("Camera");
    // A quarter turn about y takes +z to +x, so the camera looks east, straight at the marker. A
    // stick worked out in world axes would send the player off at a right angle.
    camera.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    engine::GameObject& player = w->CreateGameObject("Player");
    player.setTag("Player");
    // Inactive while it is put together, so that FootController already has its cameraTransform
    // when the player is switched on.
    player.SetActive(false);
    player.transform().setPosition({-5.0f, 1.05f, 0.0f});
    player.AddComponent<engine::CharacterController>();
    player.AddComponent<engine::FootController>()->cameraTransform = &camera.transform();
    player.SetActive(true);

    engine::GameObject& cp = w->CreateGameObject("CP01");
    cp.setTag("CP");
    cp.transform().setPosition({5.0f, 0.0f, 0.0f});
    w.RunFor(0.2);

    // Declared before the pilot, which is given this stream, so it is destroyed after it. The
    // failure messages below print what was collected.
    std::ostringstream out;
    Autopilot pilot(w.world(), 1, nullptr, out);
    pilot.Add(std::make_unique<autoplay::Walker>());
    // Both start values are worse than the player's own start (z 0, distance 10), so the first
    // step replaces them.
    double wentNorth = -10.0;
    float nearest = 100.0f;
    // A marker that never acts: it steps out and back now and then, as for one that acts
    // when left.
    for (int i = 0; i < 12 * 50; ++i) {
        // 600 steps of 0.02 s make 12 s of walking.
        pilot.Step(0.02);
        const glm::vec3 at = player.transform().position();
        wentNorth = std::max(wentNorth, static_cast<double>(at.z));
        // Measured on the ground plane only: the player's origin rides about a metre above the
        // marker's.
        nearest = std::min(nearest, glm::length(glm::vec2(at.x - 5.0f, at.z)));
    }
    EXPECT_LT(nearest, 0.3f) << out.str();
    const glm::vec3 at = player.transform().position();
    // Looser than the 0.3 above, because the last step may fall while the player is stepping out.
    EXPECT_LT(glm::length(glm::vec2(at.x - 5.0f, at.z)), 2.5f) << "it stays by the marker";
    EXPECT_GT(wentNorth, 5.5) << "round the wall's open end";
    EXPECT_EQ(pilot.outcome(), Autopilot::Outcome::Playing) << out.str();
}

TEST(WalkerTest, TheStickIsReadInTheCamerasFrame) {
    struct Case {
        const char* name;
        // forward and right are the camera's axes and walk is the wanted direction, all in world
        // space. The stick's x runs along right and its y along forward.
        glm::vec3 forward, right, walk;
        glm::vec2 stick;
    };
    const Case cases[] = {
        {"camera north, walk north", {0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, 1}},
        {"camera north, walk east", {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0}},
        {"camera east, walk east", {1, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 1}},
        {"camera east, walk north", {1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0}},
        {"camera tilted down, its height ignored", {0, -0.8f, 0.6f}, {1, 0, 0}, {0, 0, 1}, {0, 1}},
        {"camera straight down: the world's axes", {0, -1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the camera facing east, a walk north is (0,0,1) against a right of (0,0,-1), which
        // gives x = -1 and y = 0. The tilted camera's forward flattens to (0,0,0.6) and has to be
        // brought back to length 1, or the stick would read 0.6 where 1 is expected.
        const glm::vec2 stick = autoplay::Walker::StickFor(c.walk, c.forward, c.right);
        EXPECT_NEAR(stick.x, c.stick.x, 1e-4f);
        EXPECT_NEAR(stick.y, c.stick.y, 1e-4f);
    }
}

}  // namespace
