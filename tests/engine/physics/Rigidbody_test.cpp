// Rigid bodies: falling under gravity onto static colliders, drag, forces, kinematic
// bodies following their transform, the transform written back, and the fixed step
// coming from scaled time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"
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

// A 1 m box with a rigid body at `at`.
Rigidbody& Crate(World& world, const std::string& name, glm::vec3 at, bool gravity = true) {
    GameObject& go = Place(world, name, at);
    // Off while it is put together, so that box and body start with their final size and gravity
    // setting. Fields changed by callers afterwards have to reach a body that is already alive.
    go.SetActive(false);
    AddBox(go, {1, 1, 1});
    auto* rb = go.AddComponent<Rigidbody>();
    rb->useGravity = gravity;
    go.SetActive(true);
    // The object belongs to the world: the reference is good only until the object or its body is
    // destroyed.
    return *rb;
}

TEST(RigidbodyTest, FallsUnderGravityAndComesToRestOnAStaticBox) {
    TestWorld world;
    Box(world.world(), "Ground", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody& rb = Crate(world.world(), "Crate", {0, 5, 0});
    // At normal time scale each of these frames runs one fixed step of 0.02 s, so frames and steps
    // can be counted as one.
    world.Frames(10);
    // Bullet integrates velocity first: after n steps of dt the drop is g dt^2 n (n + 1) / 2.
    const float dt = 0.02f;
    // For n = 10 the factor is 10 * 11 / 2 = 55, a drop of about 0.216 m. The continuous formula g
    // t^2 / 2 would give 0.196, well outside the tolerance.
    EXPECT_NEAR(rb.transform().position().y, 5.0f - 9.81f * dt * dt * 55.0f, 1e-3f);
    EXPECT_NEAR(rb.velocity().y, -9.81f * dt * 10.0f, 1e-3f);
    // The fall of 4.5 m takes a little under a second; the rest of the time lets the crate settle.
    world.RunFor(3.0);
    // The ground's top is at y = 0, so the centre rests half a box above it. The tolerance leaves
    // room for the contact.
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(glm::length(rb.velocity()), 0.0f, 0.05f);
}

TEST(RigidbodyTest, WithoutGravityItKeepsItsHeight) {
    TestWorld world;
    Rigidbody& rb = Crate(world.world(), "Crate", {0, 5, 0}, false);
    world.Frames(50);
    EXPECT_FLOAT_EQ(rb.transform().position().y, 5.0f);
    // Switched on a live body: the flag has to be picked up by later steps, not only when the body
    // is made.
    rb.useGravity = true;
    world.Frames(10);
    EXPECT_LT(rb.transform().position().y, 5.0f);
}

// Each step divides the speed by 1 + drag * 0.02, and one second has 50 steps. Drag 1 leaves about
// 3.72 m/s, drag 5 about 0.085.
struct DragCase {
    float drag;
    float speedAfterOneSecond;  // from 10 m/s: 10 / (1 + drag * 0.02)^50
};

TEST(RigidbodyTest, LinearDragSlowsIt) {
    for (const DragCase& c : std::vector<DragCase>{{0.0f, 10.0f},
                                                   {1.0f, 10.0f / std::pow(1.02f, 50.0f)},
                                                   {5.0f, 10.0f / std::pow(1.1f, 50.0f)}}) {
        SCOPED_TRACE("drag " + std::to_string(c.drag));
        TestWorld world;
        Rigidbody& rb = Crate(world.world(), "Crate", {0, 0, 0}, false);
        rb.drag = c.drag;
        rb.setVelocity({10, 0, 0});
        world.RunFor(1.0);
        // The tolerance is relative, with a small fixed part so that the slow case is not held to
        // less than float rounding allows: about 0.0002 at 0.085 m/s and 0.01 at 10.
        EXPECT_NEAR(rb.velocity().x, c.speedAfterOneSecond, 1e-3f * c.speedAfterOneSecond + 1e-4f);
    }
}

struct ForceCase {
    ForceMode mode;
    float speed;  // after one step, from rest, for 10 along x on a 2 kg body
};

// Force and Impulse are divided by the mass, Force and Acceleration are multiplied by the step.
// The speeds are thus 0.1, 0.2, 5 and 10 m/s.
TEST(RigidbodyTest, ForceModes) {
    for (const ForceCase& c : std::vector<ForceCase>{{ForceMode::Force, 10.0f / 2 * 0.02f},
                                                     {ForceMode::Acceleration, 10.0f * 0.02f},
                                                     {ForceMode::Impulse, 10.0f / 2},
                                                     {ForceMode::VelocityChange, 10.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        TestWorld world;
        Rigidbody& rb = Crate(world.world(), "Crate", {0, 0, 0}, false);
        rb.mass = 2.0f;
        // Runs a step with the new mass before the force is added. The body has no gravity and
        // stays at rest.
        world.Frames(1);
        rb.AddForce({10, 0, 0}, c.mode);
        // Nothing happens before the step.
        EXPECT_FLOAT_EQ(rb.velocity().x, 0.0f);
        world.Frames(1);
        EXPECT_NEAR(rb.velocity().x, c.speed, 1e-4f);
        // A force lasts one step only.
        world.Frames(1);
        // A force applied again would double the speed, from 0.1 to 0.2 in the first case.
        EXPECT_NEAR(rb.velocity().x, c.speed, 1e-4f);
    }
}

TEST(RigidbodyTest, MovingADynamicBodysTransformPutsItThere) {
    TestWorld world;
    Rigidbody& rb = Crate(world.world(), "Crate", {0, 0, 0}, false);
    rb.setVelocity({1, 0, 0});
    world.Frames(1);
    // Overrides the pose that the last step wrote. The next step must start from here and keep the
    // velocity: 10 + 1 * 0.02 = 10.02.
    rb.transform().setPosition({10, 3, 0});
    world.Frames(1);
    EXPECT_NEAR(rb.transform().position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(rb.transform().position().y, 3.0f, 1e-4f);
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-4f);
}

TEST(RigidbodyTest, SpinIsSetAndStoppedAndKeptWhileTheBodyIsOff) {
    TestWorld world;
    Rigidbody& rb = Crate(world.world(), "Crate", {0, 0, 0}, false);
    // Without this the spin would fade and the check for 2 rad/s would depend on the default drag.
    rb.angularDrag = 0.0f;
    rb.setAngularVelocity({0, 2, 0});
    world.Frames(5);
    EXPECT_NEAR(rb.angularVelocity().y, 2.0f, 1e-3f);
    // Five steps at 2 rad/s turn it by 5 * 0.02 * 2 = 0.2 rad, well above the limit.
    EXPECT_GT(std::abs(glm::eulerAngles(rb.transform().rotation()).y), 0.1f);
    rb.setAngularVelocity({0, 0, 0});
    const glm::quat still = rb.transform().rotation();
    world.Frames(5);
    EXPECT_LT(glm::length(rb.angularVelocity()), 1e-5f);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(rb.transform().rotation(), still)), 1.0f, 1e-5f);
    rb.gameObject().SetActive(false);
    // Set while the body is off: the value must be readable at once and still drive the body when
    // it comes back.
    rb.setAngularVelocity({1, 0, 0});
    EXPECT_NEAR(rb.angularVelocity().x, 1.0f, 1e-6f);
    rb.gameObject().SetActive(true);
    world.Frames(1);
    EXPECT_NEAR(rb.angularVelocity().x, 1.0f, 1e-3f);
}

// The pusher covers 50 * 0.05 = 2.5 m, from -2 to 0.5. Its velocity is derived from the
// transform's movement, 0.05 / 0.02 = 2.5 m/s. The first metre only closes the gap between the
// faces at -1.5 and -0.5.
TEST(RigidbodyTest, AKinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    TestWorld world;
    Rigidbody& pusher = Crate(world.world(), "Pusher", {-2, 0, 0}, false);
    pusher.isKinematic = true;
    Rigidbody& crate = Crate(world.world(), "Crate", {0, 0, 0}, false);
    for (int i = 0; i < 50; ++i) {
        pusher.transform().Translate({0.05f, 0, 0});
        world.Frames(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(pusher.velocity().x, 2.5f, 1e-3f);
    // Pushed ahead of it, never overlapping it by more than a little.
    EXPECT_GT(crate.transform().position().x, 1.4f);
}

TEST(RigidbodyTest, NoStepsWhileTheWorldIsAllButFrozen) {
    TestWorld world;
    Rigidbody& rb = Crate(world.world(), "Crate", {0, 5, 0});
    PhysicsWorld& physics = *Physics::Find(world.world());
    // So small a scale that 100 frames add up to about 0.00002 s of scaled time, far short of one
    // 0.02 s step.
    world->time().setTimeScale(0.00001f);
    world.Frames(100);
    EXPECT_EQ(physics.stepCount(), 0);
    EXPECT_FLOAT_EQ(rb.transform().position().y, 5.0f);
    world->time().setTimeScale(1.0f);
    // A single frame at full scale is enough for exactly one step: the frozen frames must not be
    // made up for.
    world.Frames(1);
    EXPECT_EQ(physics.stepCount(), 1);
    EXPECT_LT(rb.transform().position().y, 5.0f);
}

TEST(RigidbodyTest, CollidersJoinAndLeaveTheBodyOfTheirObject) {
    TestWorld world;
    GameObject& go = Box(world.world(), "Crate", {0, 5, 0}, {1, 1, 1});
    auto& box = *go.GetComponent<BoxCollider>();
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    auto* rb = go.AddComponent<Rigidbody>();
    // The body takes over a collider that was there before it, at once and without a step.
    EXPECT_EQ(box.attachedRigidbody(), rb);
    world.Frames(10);
    EXPECT_LT(go.transform().position().y, 5.0f);
    EXPECT_LT(rb->velocity().y, 0.0f);
    // Without its body the collider stays where it is, as a static one.
    world->Destroy(*rb);
    // Destruction is carried out at the end of the frame, so this frame's step may still move the
    // crate. Its height is therefore read only afterwards.
    world.Frames(1);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    const float fallen = go.transform().position().y;
    world.Frames(5);
    EXPECT_FLOAT_EQ(go.transform().position().y, fallen);
}

TEST(RigidbodyTest, TheBodyWritesItsPoseToAParentedObject) {
    TestWorld world;
    GameObject& holder = Place(world.world(), "Holder", {10, 0, 0});
    holder.transform().localScale = glm::vec3(2.0f);
    // Place sets the world position. Under a holder at x = 10 with scale 2 that makes the local
    // position {0, 2.5, 0}.
    GameObject& go = Place(world.world(), "Crate", {10, 5, 0}, &holder);
    go.SetActive(false);
    AddBox(go, {1, 1, 1});
    go.AddComponent<Rigidbody>();
    go.SetActive(true);
    world.Frames(10);
    const float dt = 0.02f;
    EXPECT_NEAR(go.transform().position().y, 5.0f - 9.81f * dt * dt * 55.0f, 1e-3f);
    EXPECT_NEAR(go.transform().position().x, 10.0f, 1e-4f);
    // The body's world height has to be brought back into the holder's space: about 4.784 / 2 =
    // 2.392.
    EXPECT_NEAR(go.transform().localPosition.y, (5.0f - 9.81f * dt * dt * 55.0f) / 2, 1e-3f);
}

TEST(RigidbodyTest, ThePhysicsWorldComesWithTheFirstBodyAndGoesWithTheLast) {
    TestWorld world;
    EXPECT_EQ(Physics::Find(world.world()), nullptr);
    Rigidbody& rb = Crate(world.world(), "Crate", {0, 0, 0});
    // Already there without a frame: the body coming alive is what makes it.
    ASSERT_NE(Physics::Find(world.world()), nullptr);
    EXPECT_EQ(Physics::Find(world.world())->colliderCount(), 1u);
    world->Destroy(rb.gameObject());
    // The object leaves only at the end of this frame, and the physics world goes with it. The
    // last frame shows that the world runs on without one.
    world.Frames(1);
    EXPECT_EQ(Physics::Find(world.world()), nullptr);
    world.Frames(1);
}

}  // namespace
}  // namespace engine
