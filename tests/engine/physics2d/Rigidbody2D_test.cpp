// 2D bodies: falling under the default gravity with or without a collider, velocities
// written back (angular ones in degrees per second), body types, settings changed at run
// time, bodies added at run time, and removal in the middle of a frame's steps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "tests/engine/physics2d/Physics2DProbe.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using physics2d_test::AddBox;
using physics2d_test::Crate;
using physics2d_test::Flat;
using physics2d_test::Wall;
using testing_support::TestWorld;

// The tests here compare bodies with motion worked out by hand for a fixed step of 0.02 s, the
// time by which one default frame advances the world. Settings are written to the Rigidbody2D
// between frames and take effect in the next step, which is why several tests run one frame before
// they set velocities. Results are read from the Transform, where the simulation writes the pose
// back in world space, and from the body's own getters. Remover takes objects away from within a
// step, while the physics world still has steps of the same frame to run.
constexpr float kDt = 0.02f;

// Turns the x axis by the rotation and measures its angle, which does not depend on the
// quaternion's sign. The result lies between -180 and 180, so larger turns wrap around.
float ZDegrees(const Transform& t) {
    const glm::vec3 x = t.rotation() * glm::vec3(1, 0, 0);
    return glm::degrees(std::atan2(x.y, x.x));
}

TEST(Rigidbody2DTest, FallsUnderTheDefaultGravityWithOrWithoutACollider) {
    for (bool withBox : {true, false}) {
        SCOPED_TRACE(withBox ? "with a box" : "without a collider");
        TestWorld world;
        Rigidbody2D& rb = Crate(world.world(), "Crate", {2, 5, 3}, withBox);
        // With n = 10 the sum below is 10 * 11 / 2 = 55, a drop of 0.216 m. The exact curve would
        // give 0.196 m, a difference far above the tolerance, so the order of integration matters
        // here.
        world.Frames(10);
        ASSERT_NE(PhysicsWorld2D::Find(world.world()), nullptr);
        EXPECT_EQ(PhysicsWorld2D::Find(world.world())->gravity(), glm::vec2(0.0f, -9.81f));
        // Box2D integrates velocity first: after n steps the drop is g dt^2 n (n + 1) / 2.
        EXPECT_NEAR(rb.transform().position().y, 5.0f - 9.81f * kDt * kDt * 55.0f, 1e-3f);
        EXPECT_NEAR(rb.velocity().y, -9.81f * kDt * 10.0f, 1e-3f);
        // x and the object's z stay.
        EXPECT_FLOAT_EQ(rb.transform().position().x, 2.0f);
        EXPECT_FLOAT_EQ(rb.transform().position().z, 3.0f);
    }
}

TEST(Rigidbody2DTest, ComesToRestOnAFloor) {
    TestWorld world;
    Wall(world.world(), "Floor", {0, -0.5f, 0}, {20, 1});
    Rigidbody2D& rb = Crate(world.world(), "Crate", {0, 3, 0});
    // The drop of 2.5 m takes about 0.7 s, which leaves more than two seconds to settle.
    world.RunFor(3.0);
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(rb.velocity()), 0.0f, 0.05f);
}

TEST(Rigidbody2DTest, VelocityAndDegreesPerSecondAreWrittenBack) {
    struct Case {
        glm::vec2 velocity;
        float degreesPerSecond;
    };
    // The angles stay within 180 degrees either way, so after one second ZDegrees can be compared
    // with the rate directly.
    for (const Case& c : std::vector<Case>{{{3, 0}, 90}, {{-1, 2}, -45}, {{0, 0}, 170}}) {
        SCOPED_TRACE(std::to_string(c.degreesPerSecond));
        TestWorld world;
        Rigidbody2D& rb = Crate(world.world(), "Spinner", {0, 0, 0});
        rb.gravityScale = 0;
        rb.SetVelocity(c.velocity);
        rb.SetAngularVelocity(c.degreesPerSecond);
        // The getters return the values just set, before any step has run.
        EXPECT_EQ(rb.velocity(), c.velocity);
        EXPECT_FLOAT_EQ(rb.angularVelocity(), c.degreesPerSecond);
        world.RunFor(1.0);
        EXPECT_NEAR(rb.transform().position().x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(rb.transform().position().y, c.velocity.y, 1e-3f);
        EXPECT_NEAR(ZDegrees(rb.transform()), c.degreesPerSecond, 1e-2f);
        EXPECT_NEAR(rb.angularVelocity(), c.degreesPerSecond, 1e-3f);
    }
}

TEST(Rigidbody2DTest, AVelocitySetBeforeItsFirstStepIsKept) {
    TestWorld world;
    GameObject& go = Flat(world.world(), "Thrown", {0, 0, 0});
    auto* rb = go.AddComponent<Rigidbody2D>();
    // No frame has run since the body was added, so these values must survive until its first
    // step. That step then moves it 4 * 0.02 = 0.08 m and turns it 360 * 0.02 = 7.2 degrees.
    rb->SetVelocity({4, 0});
    rb->SetAngularVelocity(360);
    EXPECT_EQ(rb->velocity(), glm::vec2(4, 0));
    world.Frames(1);
    EXPECT_NEAR(go.transform().position().x, 4.0f * kDt, 1e-5f);
    EXPECT_NEAR(ZDegrees(go.transform()), 360.0f * kDt, 1e-3f);
}

TEST(Rigidbody2DTest, BodyTypes) {
    struct Case {
        Rigidbody2D::BodyType type;
        bool falls;
        bool movesAtItsVelocity;
    };
    for (const Case& c : std::vector<Case>{{Rigidbody2D::BodyType::Dynamic, true, true},
                                           {Rigidbody2D::BodyType::Kinematic, false, true},
                                           {Rigidbody2D::BodyType::Static, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        TestWorld world;
        Rigidbody2D& rb = Crate(world.world(), "Body", {0, 0, 0});
        rb.bodyType = c.type;
        // Lets the new body type take effect before the velocity is set, so the velocity is given
        // to a body of the type under test.
        world.Frames(1);
        rb.SetVelocity({1, 0});
        world.RunFor(1.0);
        const glm::vec3 p = rb.transform().position();
        EXPECT_EQ(p.y < -1.0f, c.falls);
        // One second at 1 m/s ends near 1, inside the window from 0.93 to 1.03; a static body
        // stays at 0, outside it.
        EXPECT_EQ(std::abs(p.x - 0.98f) < 0.05f, c.movesAtItsVelocity) << p.x;
    }
}

TEST(Rigidbody2DTest, AKinematicBodyPushesADynamicOneAside) {
    TestWorld world;
    Rigidbody2D& pusher = Crate(world.world(), "Pusher", {-2, 0, 0});
    pusher.bodyType = Rigidbody2D::BodyType::Kinematic;
    Rigidbody2D& crate = Crate(world.world(), "Crate", {0, 0, 0});
    crate.gravityScale = 0;
    world.Frames(1);
    pusher.SetVelocity({2, 0});
    // The boxes touch when the pusher's centre reaches -1, after half a second. The pusher goes on
    // at its own speed to -2 + 2 * 2 = 2, not slowed by the crate, which has to stay ahead of it.
    world.RunFor(2.0);
    EXPECT_GT(crate.transform().position().x, 1.5f);
    EXPECT_NEAR(pusher.transform().position().x, 2.0f, 0.05f);
}

TEST(Rigidbody2DTest, MassIsTheBodysOwnWhateverItsCollidersArea) {
    // Two bodies of equal mass and unequal size meet head on and stop each other.
    TestWorld world;
    Rigidbody2D& small = Crate(world.world(), "Small", {-2, 0, 0});
    GameObject& big = world->CreateGameObject("Big");
    big.SetActive(false);
    big.transform().setPosition({2, 0, 0});
    // This box has four times the area of the small one, so masses taken from area would be 1 to 4
    // and the pair would drift left after meeting.
    AddBox(big, {2, 2});
    auto* bigRb = big.AddComponent<Rigidbody2D>();
    big.SetActive(true);
    for (Rigidbody2D* rb : {&small, bigRb})
        rb->gravityScale = 0;
    small.mass = 3;
    bigRb->mass = 3;
    // Lets the masses take effect before the bodies are sent towards each other.
    world.Frames(1);
    small.SetVelocity({2, 0});
    bigRb->SetVelocity({-2, 0});
    world.RunFor(1.5);
    // Equal masses at 2 and -2 m/s have no total momentum, so the velocities must cancel after the
    // impact too. The gap of 2.5 m closes at 4 m/s in about 0.6 s, well within the run.
    EXPECT_NEAR(small.velocity().x + bigRb->velocity().x, 0.0f, 1e-3f);
}

TEST(Rigidbody2DTest, SettingsChangedAtRunTimeTakeEffect) {
    TestWorld world;
    Rigidbody2D& rb = Crate(world.world(), "Crate", {0, 0, 0});
    rb.gravityScale = 0;
    world.Frames(5);
    EXPECT_FLOAT_EQ(rb.transform().position().y, 0.0f);
    rb.gravityScale = 2;
    world.Frames(1);
    // One step at double gravity: 2 * 9.81 * 0.02 = 0.392 m/s downwards.
    EXPECT_NEAR(rb.velocity().y, -2.0f * 9.81f * kDt, 1e-4f);
    rb.gravityScale = 0;
    // Box2D divides the speed by 1 + step * damping, here 21, in each step, so five steps leave
    // practically nothing. Gravity is off again so that it adds no new speed.
    rb.linearDamping = 1000;
    world.Frames(5);
    EXPECT_NEAR(rb.velocity().y, 0.0f, 1e-3f);
}

TEST(Rigidbody2DTest, SettingsThatAreNotUsableKeepTheLastUsableOnesWithOneWarning) {
    TestWorld world;
    Rigidbody2D& rb = Crate(world.world(), "Crate", {0, 0, 0});
    // Gives the body one step with valid settings, which are the ones it has to fall back on.
    world.Frames(1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    rb.mass = 0;
    rb.linearDamping = nan;
    rb.SetVelocity({nan, 1});
    rb.SetAngularVelocity(std::numeric_limits<float>::infinity());
    world.Frames(10);
    const glm::vec3 p = rb.transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // Still falling, so the zero mass did not stop the body.
    EXPECT_LT(p.y, 0.0f);
    EXPECT_TRUE(std::isfinite(rb.velocity().x));
    EXPECT_TRUE(std::isfinite(rb.angularVelocity()));
    // Four bad values over ten frames share a single warning.
    EXPECT_EQ(physics2d_test::Count(world.log(), LogLevel::Warning), 1)
        << physics2d_test::Text(world.log());
}

TEST(Rigidbody2DTest, AnObjectMovedByHandIsTakenFromThere) {
    TestWorld world;
    Rigidbody2D& rb = Crate(world.world(), "Crate", {0, 0, 0});
    rb.gravityScale = 0;
    world.Frames(2);
    rb.transform().setPosition({5, 6, 1});
    rb.transform().setLocalEulerAngles({0, 0, 30});
    rb.SetVelocity({1, 0});
    // The step has to start from the pose written by hand, not from the one the simulation held: 5
    // plus 0.02 s at 1 m/s.
    world.Frames(1);
    EXPECT_NEAR(rb.transform().position().x, 5.0f + kDt, 1e-4f);
    EXPECT_NEAR(rb.transform().position().y, 6.0f, 1e-4f);
    EXPECT_FLOAT_EQ(rb.transform().position().z, 1.0f);
    EXPECT_NEAR(ZDegrees(rb.transform()), 30.0f, 1e-3f);
}

TEST(Rigidbody2DTest, AChildBodyIsWrittenBackInTheWorld) {
    TestWorld world;
    GameObject& parent = Flat(world.world(), "Grid", {10, 0, 2});
    parent.transform().localScale = {2, 2, 1};
    // World x = 11 under a parent at 10 with scale 2 is local 0.5. After one second at 1 m/s in
    // world space it is at 12, which is local (12 - 10) / 2 = 1.
    GameObject& go = Flat(world.world(), "Copy", {11, 0, 2}, &parent);
    auto* rb = go.AddComponent<Rigidbody2D>();
    rb->gravityScale = 0;
    rb->SetVelocity({1, 0});
    world.RunFor(1.0);
    EXPECT_NEAR(go.transform().position().x, 12.0f, 1e-3f);
    EXPECT_NEAR(go.transform().localPosition.x, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(go.transform().position().z, 2.0f);
}

// Removes `victim` (now, or deactivates it) in its FixedUpdate at the given step.
class Remover : public Behaviour {
  public:
    GameObject* victim = nullptr;
    // Counted from 1; at the default of 0 nothing is removed.
    int atStep = 0;
    bool deactivate = false;
    int steps = 0;
    void FixedUpdate() override {
        // The count equals atStep only once, so the victim pointer is not used again after the
        // object has been destroyed.
        if (++steps != atStep || !victim) return;
        if (deactivate)
            victim->SetActive(false);
        else
            world().Destroy(*victim);
    }
};

TEST(Rigidbody2DTest, RemovingAnObjectBetweenTheStepsOfAFrame) {
    for (bool deactivate : {false, true}) {
        SCOPED_TRACE(deactivate ? "deactivated" : "destroyed");
        TestWorld world;
        Wall(world.world(), "Floor", {0, -0.5f, 0}, {20, 1});
        Rigidbody2D& gone = Crate(world.world(), "Gone", {0, 2, 0});
        // A child collider is part of the body that goes.
        GameObject& child = Flat(world.world(), "Part", {1, 2, 0}, &gone.gameObject());
        AddBox(child, {0.5f, 0.5f});
        Rigidbody2D& stays = Crate(world.world(), "Stays", {3, 2, 0});
        auto* remover = Flat(world.world(), "Remover", {0, 0, 0}).AddComponent<Remover>();
        remover->victim = &gone.gameObject();
        remover->deactivate = deactivate;
        // The first frame runs step 1 and the long frame steps 2 to 6, so the removal comes at its
        // second step, with three more to run afterwards.
        remover->atStep = 3;
        world.Frames(1);
        PhysicsWorld2D* physics = PhysicsWorld2D::Find(world.world());
        EXPECT_EQ(physics->bodyCount(), 2u);
        // The floor, the two crates and the child's box. The floor has no Rigidbody2D, so it is
        // not among the two bodies counted.
        EXPECT_EQ(physics->colliderCount(), 4u);
        // One long frame of five steps: the object goes in the middle of it.
        world.Frames(1, 5 * kDt);
        world.Frames(1);
        EXPECT_EQ(physics->bodyCount(), 1u);
        // The child's collider went together with the parent's, which leaves the floor and the
        // other crate.
        EXPECT_EQ(physics->colliderCount(), 2u);
        world.RunFor(2.0);
        EXPECT_NEAR(stays.transform().position().y, 0.5f, 0.02f);
        EXPECT_EQ(physics2d_test::Count(world.log(), LogLevel::Error), 0)
            << physics2d_test::Text(world.log());
    }
}

TEST(Rigidbody2DTest, AddedAtRunTimeToAnObjectWithAColliderItTakesTheColliderAlong) {
    TestWorld world;
    Wall(world.world(), "Floor", {0, -0.5f, 0}, {20, 1});
    GameObject& go = Flat(world.world(), "Copy", {0, 3, 0});
    AddBox(go, {1, 1});
    world.Frames(5);
    // Without a body the collider stands still, so gravity has not moved it in five frames.
    EXPECT_FLOAT_EQ(go.transform().position().y, 3.0f);
    auto* rb = go.AddComponent<Rigidbody2D>();
    rb->SetVelocity({0, 1});
    world.Frames(1);
    // The step takes gravity off first: 1 - 0.196 = 0.804 m/s, still upwards, which lifts the
    // object by about 0.016 m.
    EXPECT_GT(go.transform().position().y, 3.0f);
    world.RunFor(3.0);
    EXPECT_NEAR(go.transform().position().y, 0.5f, 0.02f);
    // The floor and the one box: the collider moved over to the new body and is not counted twice.
    EXPECT_EQ(PhysicsWorld2D::Find(world.world())->colliderCount(), 2u);
}

}  // namespace
}  // namespace engine
