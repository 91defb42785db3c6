// The raycast car: throttle only while it takes input with the engine on, steering, brakes,
// reverse, the speed limit and readings, parking, and the wheel objects following.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/World.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsProbe.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using physics_test::AddBox;
using physics_test::Box;
using physics_test::Place;
using testing_support::TestWorld;

// A family car on a wide flat ground, settled on its wheels.
class CarTest : public testing::Test {
  protected:
    // The ground box is 1 high and centred at y -0.5, so its top is y 0. The car is put together
    // while inactive, so that its collider, mass and wheel children are in place before the
    // controller starts. The last second lets it drop from y 1 and settle, and the tests count on
    // that.
    void SetUp() override {
        Box(world.world(), "Ground", {0, -0.5f, 0}, {600, 1, 600});
        GameObject& go = Place(world.world(), "Car", {0, 1, 0});
        go.SetActive(false);
        AddBox(go, {1.8f, 1.5f, 4.2f});
        rb = go.AddComponent<Rigidbody>();
        rb->mass = 1200;
        car = go.AddComponent<VehicleController>();
        // The order matters: the wheel test reads these children by index, with 0 and 1 as the
        // front pair and 2 and 3 as the rear pair, left before right.
        for (const char* name : {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"})
            Place(world.world(), name, {0, 1, 0}, &go);
        go.SetActive(true);
        world.RunFor(1.0);
    }
    // The axes keep their values over later frames, so a test that is done driving has to call
    // Drive(0) itself.
    void Drive(float throttle, float steering = 0.0f) {
        world->input().SetAxis("Vertical", throttle);
        world->input().SetAxis("Horizontal", steering);
    }
    // The key stays down until it is queued up again, which lets a test check that the brake holds
    // the car after it has stopped it.
    void Brake(bool on) { world->input().QueueKey("Space", on); }
    void TakeOver() {
        car->canControl = true;
        car->StartEngine();
    }
    // Runs until the car stands; the seconds it took, or -1 past `limit`.
    double UntilStopped(double limit) {
        // The time returned leaves out the frame that saw the stop: a car standing after its third
        // frame gives 0.04, and one already at rest gives 0. Lower bounds on the result therefore
        // also catch the -1 of a timeout.
        for (double t = 0; t < limit; t += 0.02) {
            world.Frames(1);
            if (car->speed() < 0.05f) return t;
        }
        return -1;
    }
    glm::vec3 Heading() { return car->transform().forward(); }

    TestWorld world;
    Rigidbody* rb = nullptr;
    VehicleController* car = nullptr;
};

TEST_F(CarTest, ItRestsOnItsWheels) {
    EXPECT_TRUE(car->grounded());
    // The body's origin rides about 0.87 above the ground once the springs carry the weight, a
    // little below the height it was dropped from.
    EXPECT_NEAR(car->transform().position().y, 0.87f, 0.05f);
    EXPECT_LT(car->speed(), 0.05f);
    ASSERT_NE(Physics::Find(world.world()), nullptr);
    EXPECT_TRUE(Physics::Find(world.world())->HasVehicle(*rb));
}

TEST_F(CarTest, ParkedItFallsAsleepOnItsWheelsAndStaysPut) {
    PhysicsWorld& physics = *Physics::Find(world.world());
    // With the second spent in SetUp this makes 1.5 s at rest, still under the two seconds sleep
    // needs. The next run takes it well past that.
    world.RunFor(0.5);
    EXPECT_FALSE(physics.VehicleAsleep(*rb)) << "asleep before two seconds at rest";
    world.RunFor(4.0);
    ASSERT_TRUE(physics.VehicleAsleep(*rb));
    const glm::vec3 at = car->transform().position();
    world.RunFor(5.0);
    EXPECT_TRUE(physics.VehicleAsleep(*rb));
    EXPECT_TRUE(car->grounded()) << "its wheels keep the ground they stood on";
    // Compared exactly, with no tolerance: a sleeping car must not drift at all.
    EXPECT_EQ(car->transform().position(), at);
    EXPECT_LT(car->speed(), 0.01f);
}

TEST_F(CarTest, WhateverMayMoveAParkedCarWakesIt) {
    PhysicsWorld& physics = *Physics::Find(world.world());
    // Each act disturbs a sleeping car, and its undo removes the cause so that the car can fall
    // asleep again for the next case.
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<void()> undo;
    };
    // Shared by the last two cases through capture by reference. Each act sets it before its own
    // undo destroys it.
    GameObject* dropped = nullptr;
    const Case cases[] = {
        {"a push",
         [&] {
             rb->AddForce({0, 0, 6000.0f});
         },
         [] {}},
        {"a change of velocity",
         [&] {
             rb->setVelocity({0, 0, 1.0f});
         },
         [] {}},
        {"a teleport",
         [&] {
             // Keeps the resting height of 0.87, so the jump sideways itself has to wake the car,
             // not a fall after it.
             car->transform().setPosition({4, 0.87f, 0});
         },
         [] {}},
        {"the driver's throttle",
         [&] {
             TakeOver();
             Drive(1);
         },
         [&] {
             // Throttle, control and engine are all given back; left on, they would keep the car
             // driving and the next case would never find it asleep.
             Drive(0);
             car->canControl = false;
             car->KillEngine();
         }},
        {"a box dropped on its roof",
         [&] {
             // The crate's underside starts 2.25 above the car's centre and the car's box reaches
             // 0.75 above it, which leaves a fall of about 1.5 units. That takes a little over
             // half a second, inside the one second run after the act.
             const glm::vec3 top = car->transform().position() + glm::vec3(0, 2.5f, 0);
             dropped = &Place(world.world(), "Crate", top);
             AddBox(*dropped, {0.5f, 0.5f, 0.5f});
             dropped->AddComponent<Rigidbody>()->mass = 50;
         },
         [&] { world->Destroy(*dropped); }},
        {"a static wall set down beside it",
         [&] {
             // The wall's near face is 1.3 - 0.25 = 1.05 from the car's centre and the car's side
             // is at 0.9, so they do not touch. A static body appearing close by is enough to wake
             // the car.
             const glm::vec3 side = car->transform().position() + glm::vec3(1.3f, 0, 0);
             dropped = &Box(world.world(), "Wall", side, {0.5f, 2, 6});
         },
         [&] { world->Destroy(*dropped); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.RunFor(5.0);
        ASSERT_TRUE(physics.VehicleAsleep(*rb));
        c.act();
        // Long enough for the box to reach the roof, short of falling asleep again.
        world.RunFor(1.0);
        EXPECT_FALSE(physics.VehicleAsleep(*rb));
        c.undo();
        // Sleep is counted from standing still, so the car first has to stop before the five
        // seconds at the top of the loop can put it to sleep.
        UntilStopped(20);
    }
}

TEST_F(CarTest, AParkedCarFallsWhenTheGroundUnderItGoes) {
    world.RunFor(5.0);
    ASSERT_TRUE(Physics::Find(world.world())->VehicleAsleep(*rb));
    const float y = car->transform().position().y;
    world->Destroy(*world->Find("Ground"));
    world.RunFor(0.5);
    // Half a second of free fall is about 1.2 units, so a drop of 0.5 leaves room for a late wake
    // but not for a car left hanging in the air.
    EXPECT_LT(car->transform().position().y, y - 0.5f);
}

TEST_F(CarTest, ThrottleMovesItOnlyWithInputAcceptedAndTheEngineRunning) {
    struct Case {
        bool canControl, engine;
        bool moves;
    };
    // Goes through the four combinations of the two flags; the car may move with both set and not
    // with either one alone.
    for (const Case& c : {Case{false, false, false}, Case{true, false, false},
                          Case{false, true, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "canControl " << c.canControl << " engine " << c.engine);
        rb->setVelocity({0, 0, 0});
        world.RunFor(0.5);
        car->canControl = c.canControl;
        // Set directly, without StartEngine or KillEngine, so the flag by itself must decide
        // whether the throttle works.
        car->engineRunning = c.engine;
        const float z = car->transform().position().z;
        Drive(1);
        world.RunFor(2.0);
        if (c.moves) {
            EXPECT_GT(car->forwardSpeed(), 6.0f);
            EXPECT_GT(car->transform().position().z - z, 6.0f);
        } else {
            EXPECT_LT(car->speed(), 0.1f);
            EXPECT_NEAR(car->transform().position().z, z, 0.1f);
        }
        // Full release and a stop between cases; otherwise speed left from one case could pass for
        // movement in the next.
        Drive(0);
        car->canControl = false;
        UntilStopped(20);
    }
}

TEST_F(CarTest, SpeedIsCappedAndReadAlongTheGround) {
    TakeOver();
    car->maxSpeed = 8.0f;
    Drive(1);
    world.RunFor(6.0);
    EXPECT_GT(car->speed(), 7.5f);
    EXPECT_LE(car->speed(), 8.0f + 1e-3f);
    const glm::vec3 v = rb->velocity();
    // Vertical velocity is left out of the reading, so suspension bounce or a fall does not count
    // as speed.
    EXPECT_NEAR(car->speed(), std::hypot(v.x, v.z), 1e-4f);
    EXPECT_NEAR(car->forwardSpeed(), car->speed(), 0.05f);
    // Lowering the limit at speed holds it to the new one at once.
    car->maxSpeed = 4.0f;
    world.Frames(1);
    EXPECT_LE(car->speed(), 4.0f + 0.1f);
}

TEST_F(CarTest, SpeedWithoutARigidbodyIsZero) {
    GameObject& go = Place(world.world(), "Prop", {20, 1, 0});
    // No Rigidbody is added on purpose: the readings must give zero and the log must name the
    // object.
    auto* loose = go.AddComponent<VehicleController>();
    world.Frames(2);
    EXPECT_EQ(loose->speed(), 0.0f);
    EXPECT_EQ(loose->forwardSpeed(), 0.0f);
    EXPECT_TRUE(world.log().Contains("VehicleController on 'Prop' has no Rigidbody"));
}

TEST_F(CarTest, SteeringTurnsItTowardTheStick) {
    for (float stick : {1.0f, -1.0f}) {
        SCOPED_TRACE(testing::Message() << "stick " << stick);
        // Both directions start from the same pose, with the identity rotation facing +Z, so the
        // second turn does not inherit the heading of the first.
        car->transform().SetPositionAndRotation({0, 0.9f, 0}, glm::quat(1, 0, 0, 0));
        rb->setVelocity({0, 0, 0});
        world.RunFor(1.0);
        TakeOver();
        Drive(1);
        world.RunFor(2.0);
        Drive(1, stick);
        world.RunFor(1.0);
        // The wide tolerance accepts anything from half the full lock upwards, because the angle
        // reached at speed need not be the full one.
        EXPECT_NEAR(car->steerAngle(), stick * car->maxSteerAngle, car->maxSteerAngle * 0.5f);
        // +X is the car's right at the start.
        EXPECT_GT(Heading().x * stick, 0.3f);
        EXPECT_GT(car->transform().position().x * stick, 1.0f);
        Drive(1, 0);
        world.RunFor(1.0);
        EXPECT_NEAR(car->steerAngle(), 0.0f, 1e-4f);
    }
}

TEST_F(CarTest, BrakingStopsItAndHoldsIt) {
    TakeOver();
    Drive(1);
    world.RunFor(5.0);
    ASSERT_GT(car->speed(), 15.0f);
    const glm::vec3 dir = Heading();
    Drive(0);
    Brake(true);
    const double t = UntilStopped(5);
    // The lower bound rejects a dead stop as well as the -1 that UntilStopped gives on a timeout.
    EXPECT_GT(t, 0.5);
    EXPECT_LT(t, 3.0);
    // The key is still down, so the car counts as braking even while it stands.
    EXPECT_TRUE(car->braking());
    // Straight on: hard braking does not swing it round.
    EXPECT_GT(glm::dot(Heading(), dir), 0.99f);
    const glm::vec3 at = car->transform().position();
    world.RunFor(2.0);
    EXPECT_LT(glm::length(car->transform().position() - at), 0.05f);
}

// Off the throttle the engine and the tyres bring it to a stop in a few seconds from any
// speed, without locking up, going straight on.
TEST_F(CarTest, ReleasingTheThrottleStopsItWithinAFewSeconds) {
    // Time and distance are both bounded, so neither a lock-up nor a long glide passes. From 8
    // u/s, 1.8 to 2.8 s means an average slowing of roughly 2.9 to 4.4 u/s each second.
    struct Case {
        float speed;
        double minTime, maxTime;
        float minDistance, maxDistance;
    };
    const Case cases[] = {
        {3.0f, 1.0, 1.8, 0.9f, 1.8f},
        {8.0f, 1.8, 2.8, 5.0f, 8.0f},
        {12.0f, 2.5, 3.6, 11.0f, 17.0f},
        {19.0f, 3.6, 5.0, 28.0f, 40.0f},
    };
    TakeOver();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.speed << " u/s");
        // The ground runs from z -300 to 300, so starting at -250 leaves 550 units ahead for
        // speeding up and rolling out.
        car->transform().SetPositionAndRotation({0, 0.9f, -250}, glm::quat(1, 0, 0, 0));
        rb->setVelocity({0, 0, 0});
        Drive(0);
        world.RunFor(0.5);
        Drive(1);
        // The cap of 1000 frames, 20 s, turns a car that cannot reach the speed into a failed
        // assertion and not an endless loop.
        for (int i = 0; i < 1000 && car->forwardSpeed() < c.speed; ++i)
            world.Frames(1);
        ASSERT_GE(car->forwardSpeed(), c.speed);
        const glm::vec3 from = car->transform().position();
        Drive(0);
        const double t = UntilStopped(10);
        const float distance = glm::length(car->transform().position() - from);
        EXPECT_GE(t, c.minTime);
        EXPECT_LE(t, c.maxTime);
        EXPECT_GE(distance, c.minDistance);
        EXPECT_LE(distance, c.maxDistance);
        EXPECT_FALSE(car->braking());
        EXPECT_GT(Heading().z, 0.999f);
        // And it stays where it stopped.
        const glm::vec3 at = car->transform().position();
        world.RunFor(1.0);
        EXPECT_LT(glm::length(car->transform().position() - at), 0.05f);
    }
}

TEST_F(CarTest, WithoutADriverOrEngineItRollsGentlyToAStop) {
    for (bool killEngine : {false, true}) {
        SCOPED_TRACE(killEngine ? "engine killed" : "driver out");
        TakeOver();
        Drive(1);
        world.RunFor(4.0);
        const float before = car->speed();
        ASSERT_GT(before, 12.0f);
        // The throttle axis stays at full from here on, so the car must slow down because the
        // engine or the driver is gone, not because the pedal was let go.
        if (killEngine)
            car->KillEngine();
        else
            car->canControl = false;
        world.RunFor(0.5);
        // Still rolling after half a second: a gentle stop, not a lock.
        EXPECT_GT(car->speed(), before - 3.0f);
        EXPECT_GT(UntilStopped(15), 1.0);
        EXPECT_FALSE(car->braking());
        car->canControl = false;
    }
}

TEST_F(CarTest, BackwardsThrottleBrakesFirstThenReverses) {
    TakeOver();
    Drive(1);
    world.RunFor(3.0);
    Drive(-1);
    // Five frames are 0.1 s, too short to lose the speed built up, so the car is caught still
    // rolling forwards with its brakes on.
    world.Frames(5);
    EXPECT_TRUE(car->braking());
    EXPECT_GT(car->forwardSpeed(), 0.0f);
    world.RunFor(6.0);
    EXPECT_FALSE(car->braking());
    // Together with the next check this pins the car to its reverse limit: at most 0.2 short of it
    // and 0.05 beyond it.
    EXPECT_LT(car->forwardSpeed(), -car->maxReverseSpeed + 0.2f);
    EXPECT_GE(car->forwardSpeed(), -car->maxReverseSpeed - 0.05f);
}

TEST_F(CarTest, WheelObjectsFollowTheWheels) {
    GameObject& go = car->gameObject();
    std::array<Transform*, 4> wheels{};
    for (int i = 0; i < 4; ++i)
        wheels[static_cast<std::size_t>(i)] = &go.GetChild(i).transform();
    world.RunFor(2.0);
    const glm::vec3 c = go.transform().position();
    struct Where {
        float x, z;
    };
    // Half the track is 0.8 and half the wheelbase 1.35. The car has not turned since it was
    // placed facing +Z, so world offsets from its centre can be compared with these directly.
    const Where where[4] = {{-0.8f, 1.35f}, {0.8f, 1.35f}, {-0.8f, -1.35f}, {0.8f, -1.35f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(go.GetChild(i).name());
        const glm::vec3 p = wheels[static_cast<std::size_t>(i)]->position() - c;
        EXPECT_NEAR(p.x, where[i].x, 0.02f);
        EXPECT_NEAR(p.z, where[i].z, 0.02f);
        // Resting on the ground: the wheel's centre one radius up.
        EXPECT_NEAR(wheels[static_cast<std::size_t>(i)]->position().y, car->wheelRadius, 0.03f);
    }
    TakeOver();
    Drive(0.2f, 1);
    world.RunFor(0.5);
    // Front wheels turned right, rear ones not.
    const glm::vec3 carFwd = Heading();
    // A wheel's own X axis is its axle, which rolling does not change. Turned right by an angle a,
    // the axle's dot product with the car's forward is -sin a, so below -0.2 means more than about
    // 11.5 degrees.
    const glm::vec3 frontAxle = wheels[0]->rotation() * glm::vec3(1, 0, 0);
    const glm::vec3 rearAxle = wheels[2]->rotation() * glm::vec3(1, 0, 0);
    EXPECT_LT(glm::dot(frontAxle, carFwd), -0.2f);
    EXPECT_NEAR(glm::dot(rearAxle, carFwd), 0.0f, 0.02f);
}

TEST_F(CarTest, ADisabledControllerOrAKinematicBodyHasNoVehicle) {
    PhysicsWorld& physics = *Physics::Find(world.world());
    car->setEnabled(false);
    world.Frames(1);
    EXPECT_FALSE(physics.HasVehicle(*rb));
    car->setEnabled(true);
    world.Frames(1);
    EXPECT_TRUE(physics.HasVehicle(*rb));
    // A kinematic body is moved by its transform and not by forces, so the vehicle has to go
    // although the controller is still enabled.
    rb->isKinematic = true;
    world.Frames(2);
    EXPECT_FALSE(physics.HasVehicle(*rb));
    // The body switched off and on again gets a new vehicle with it.
    rb->isKinematic = false;
    rb->gameObject().SetActive(false);
    rb->gameObject().SetActive(true);
    world.Frames(2);
    EXPECT_TRUE(physics.HasVehicle(*rb));
}

TEST_F(CarTest, ABadAxisValueIsTakenAsNoInput) {
    TakeOver();
    // One axis gets NaN and the other infinity, since a plain range clamp may treat them
    // differently. Either one reaching the simulation would spoil the body's position for good.
    Drive(NAN, INFINITY);
    world.RunFor(1.0);
    EXPECT_LT(car->speed(), 0.05f);
    EXPECT_EQ(car->steerAngle(), 0.0f);
    const glm::vec3 p = car->transform().position();
    // One NaN or infinite coordinate makes the sum non-finite, so a single check covers all three.
    EXPECT_TRUE(std::isfinite(p.x + p.y + p.z));
}

// A hill whose downhill is the car's +Z: 10 degrees about the X axis.
class SlopeTest : public CarTest {
  protected:
    // The base setup runs first because it creates the ground and car that are tilted here. Both
    // get the same rotation, so the car comes down square on its wheels, and its old velocity is
    // cleared before it settles again.
    void SetUp() override {
        CarTest::SetUp();
        GameObject* ground = world->Find("Ground");
        ASSERT_NE(ground, nullptr);
        ground->transform().setRotation(glm::angleAxis(glm::radians(10.0f), glm::vec3(1, 0, 0)));
        car->transform().SetPositionAndRotation(
            {0, 1.2f, 0}, glm::angleAxis(glm::radians(10.0f), glm::vec3(1, 0, 0)));
        rb->setVelocity({0, 0, 0});
        world.RunFor(1.0);
    }
};

TEST_F(SlopeTest, OffThePedalsItStillRollsDownhillSlowlyAndTheBrakesHoldIt) {
    // Parked, the hand brake holds it (the tyres' friction model lets it creep a little).
    ASSERT_TRUE(car->grounded());
    const glm::vec3 parked = car->transform().position();
    world.RunFor(2.0);
    EXPECT_LT(glm::length(car->transform().position() - parked), 0.15f);
    // The driver in and off the pedals: it creeps down, held back by the engine.
    TakeOver();
    const glm::vec3 from = car->transform().position();
    // Rolling freely down 10 degrees would gain about 1.7 u/s each second, near 7 u/s after four
    // seconds. Staying under 2 shows that the engine holds the car back.
    world.RunFor(4.0);
    EXPECT_GT(car->forwardSpeed(), 0.3f);
    EXPECT_LT(car->forwardSpeed(), 2.0f);
    EXPECT_GT(car->transform().position().z - from.z, 1.5f);
    EXPECT_FALSE(car->braking());
    // The foot brake stops it on the hill.
    Brake(true);
    // Any result from 0 up is a stop within two seconds; a timeout gives -1 and fails.
    EXPECT_GE(UntilStopped(2), 0.0);
    const glm::vec3 held = car->transform().position();
    world.RunFor(2.0);
    EXPECT_LT(glm::length(car->transform().position() - held), 0.15f);
    Brake(false);
    // And driving up it still works.
    Drive(-1);
    // The car faces downhill, so driving up means reversing, and success is a negative forward
    // speed.
    world.RunFor(2.0);
    EXPECT_LT(car->forwardSpeed(), -2.0f);
}

}  // namespace
}  // namespace engine
