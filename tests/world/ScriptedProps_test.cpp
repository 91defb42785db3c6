// The scripted props: a car held still while a camera shows it, and a prop removed after
// its delay in game time.
#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TestWorld.h"
#include "world/Lookat.h"
#include "world/PlayerController.h"
#include "world/carstop.h"

namespace {

// Runs once with a camera and once without, since the camera is optional: the drag must follow the
// same course in both.
TEST(CarStopTest, HoldsTheCarWhileTheCameraShowsItThenReleasesItWithTheRollingDrag) {
    for (bool withCamera : {true, false}) {
        SCOPED_TRACE(withCamera ? "with a camera" : "without a camera");
        testing_support::TestWorld w;
        engine::GameObject& car = w->CreateGameObject("Car");
        auto* body = car.AddComponent<engine::Rigidbody>();
        // Differs from both the holding drag of 100 and the rolling drag of 0.05, so the final
        // check shows that release sets a fixed value and does not restore this one.
        body->drag = 0.7f;
        engine::GameObject& view = w->CreateGameObject("ShowCar");
        auto* cam = view.AddComponent<engine::Camera>();
        view.SetActive(false);
        auto* hold = w->CreateGameObject("Hold").AddComponent<world::carstop>();
        hold->car = &car;
        hold->time = 3;
        if (withCamera) hold->cam = cam;
        w.Frames(1);
        EXPECT_FLOAT_EQ(body->drag, 100.0f);
        EXPECT_EQ(view.activeSelf(), withCamera);
        w.RunFor(2.9);
        EXPECT_FLOAT_EQ(body->drag, 100.0f);
        EXPECT_EQ(view.activeSelf(), withCamera);
        // Brings the total to just over 3 s, past the hold time.
        w.RunFor(0.15);
        EXPECT_FALSE(view.activeSelf());
        EXPECT_FLOAT_EQ(body->drag, 0.05f);
    }
}

TEST(CarStopTest, ATimeOfZeroReleasesTheCarOnTheNextFrame) {
    testing_support::TestWorld w;
    engine::GameObject& car = w->CreateGameObject("Car");
    auto* body = car.AddComponent<engine::Rigidbody>();
    auto* hold = w->CreateGameObject("Hold").AddComponent<world::carstop>();
    // `time` keeps its default here. Even so the hold lasts one full frame: drag is 100 after the
    // first and 0.05 after the second.
    hold->car = &car;
    w.Frames(1);
    EXPECT_FLOAT_EQ(body->drag, 100.0f);
    w.Frames(1);
    EXPECT_FLOAT_EQ(body->drag, 0.05f);
}

TEST(CarStopTest, ACarWithoutABodyIsANullReferenceAndTheCameraIsNotShown) {
    testing_support::TestWorld w;
    engine::GameObject& car = w->CreateGameObject("Car");
    engine::GameObject& view = w->CreateGameObject("ShowCar");
    auto* cam = view.AddComponent<engine::Camera>();
    view.SetActive(false);
    auto* hold = w->CreateGameObject("Hold").AddComponent<world::carstop>();
    hold->car = &car;
    hold->cam = cam;
    w.Frames(2);
    // The missing body has to stop the behaviour before it turns the camera on, or the view would
    // stay up with nothing to end it.
    EXPECT_FALSE(view.activeSelf());
    EXPECT_EQ(w.log().Count("NullReferenceException"), 1u);
}

TEST(LookatTest, RemovesItsObjectAfterItsDelayInGameTimeAndNeverWhileTimeStandsAlmostStill) {
    testing_support::TestWorld w;
    engine::GameObject& prop = w->CreateGameObject("Balloon");
    // Tells whether the object still exists once it has been destroyed, when `prop` itself may no
    // longer be used.
    const engine::Ref<engine::GameObject> alive(&prop);
    prop.AddComponent<world::Lookat>()->destroytime = 5;
    w.Frames(1);
    w.RunFor(4.9);
    EXPECT_FALSE(prop.destroyMarked());
    // The fail popup's time scale: five more real seconds are almost no game time.
    w->time().setTimeScale(0.00001f);
    // 250 frames of 0.02 s are 5 s of real time but only 0.00005 s of game time, so the delay
    // still has about 0.08 s to go.
    for (int i = 0; i < 250; ++i)
        w.Frames(1);
    EXPECT_FALSE(prop.destroyMarked());
    w->time().setTimeScale(1.0f);
    // Takes game time to about 5.12 s, past the delay of 5.
    w.RunFor(0.2);
    EXPECT_FALSE(alive);
    EXPECT_EQ(w.log().Count("Exception"), 0u);
}

TEST(PlayerControllerTest, RecordsItsStartPointAheadOfItself) {
    testing_support::TestWorld w;
    engine::GameObject& g = w->CreateGameObject("Walker");
    g.transform().setPosition({1, 2, 3});
    auto* pc = g.AddComponent<world::PlayerController>();
    pc->offset = {0, 1, 0.5f};
    w.Frames(1);
    // Position plus offset, axis by axis: 1 + 0, 2 + 1, 3 + 0.5. The walker is unrotated, so the
    // test says nothing about a turned one.
    EXPECT_EQ(pc->startP, glm::vec3(1, 3, 3.5f));
}

}  // namespace
