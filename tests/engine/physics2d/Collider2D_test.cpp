// 2D colliders: solid against trigger, the object's world scale and the offset, shapes
// changed at run time, and sizes or scales that Box2D cannot take (zero, not finite),
// which keep the collider out until they are valid.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/physics2d/PhysicsWorld2D.h"
#include "tests/engine/physics2d/Physics2DProbe.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using physics2d_test::AddBox;
using physics2d_test::AddCircle;
using physics2d_test::Crate;
using physics2d_test::Flat;
using physics2d_test::Wall;
using testing_support::TestWorld;

// These tests build small scenes in a fresh TestWorld, let it run for some frames or seconds, and
// then read back where bodies ended up, how fast they move, how many colliders the physics world
// holds and what was logged. Collider settings are plain fields: a test writes them and the next
// frames have to pick them up. Most floors have their top at y = 0, so a resting height gives the
// shape's real extent directly. Objects with unusual settings are built inactive and then
// activated, so physics first meets them complete.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Collider2DTest, ASolidFloorHoldsABodyAndATriggerLetsItThrough) {
    for (bool trigger : {false, true}) {
        SCOPED_TRACE(trigger ? "trigger" : "solid");
        TestWorld world;
        // The floor is 1 high and centred at -0.5, so its top is at 0 and a 1 m crate rests with
        // its centre at 0.5. With nothing to stop it, two seconds of falling cover about 19.6 m,
        // far past the -5 checked for the trigger.
        Wall(world.world(), "Floor", {0, -0.5f, 0}, {20, 1}, trigger);
        Rigidbody2D& rb = Crate(world.world(), "Crate", {0, 2, 0});
        world.RunFor(2.0);
        if (trigger)
            EXPECT_LT(rb.transform().position().y, -5.0f);
        else
            EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.02f);
    }
}

TEST(Collider2DTest, ATriggerOnABodyAddsNoWeightAndBlocksNothing) {
    TestWorld world;
    Wall(world.world(), "Floor", {0, -0.5f, 0}, {20, 1});
    Rigidbody2D& rb = Crate(world.world(), "Crate", {0, 2, 0});
    // The circle reaches from the crate's centre at y = 2 down to -1, so it overlaps the floor
    // from the start. If it were solid, it would hold the crate's centre at 3 instead of 0.5.
    AddCircle(rb.gameObject(), 3.0f, true);
    world.RunFor(2.0);
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.02f);
}

TEST(Collider2DTest, TheWorldScaleAndTheOffsetPlaceTheShape) {
    struct Case {
        std::string name;
        bool circle;
        glm::vec2 offset;
        glm::vec3 parentScale;
        glm::vec3 scale;
        float restingY;  // of the object, on a floor whose top is at 0
    };
    // The resting height is the distance from the object's origin to the bottom of its shape.
    // Scales multiply through the parent and count without their sign: a y scale of -2 gives a
    // half height of 0.5 * 2 = 1. The offset is scaled too: offset 1 at scale 2 puts the centre 2
    // above the origin, and with a half height of 1 the bottom is 1 above it, so the origin rests
    // at -1.
    for (const Case& c : std::vector<Case>{
             {"box", false, {0, 0}, {1, 1, 1}, {1, 1, 1}, 0.5f},
             {"box scaled", false, {0, 0}, {1, 1, 1}, {2, 3, 1}, 1.5f},
             {"box under a scaled parent", false, {0, 0}, {2, 2, 1}, {1, 1, 1}, 1.0f},
             {"box mirrored", false, {0, 0}, {1, 1, 1}, {-1, -2, 1}, 1.0f},
             {"box offset up", false, {0, 1}, {1, 1, 1}, {1, 1, 1}, -0.5f},
             {"box offset, scaled", false, {0, 1}, {1, 1, 1}, {1, 2, 1}, -1.0f},
             {"circle", true, {0, 0}, {1, 1, 1}, {1, 1, 1}, 0.5f},
             {"circle unevenly scaled takes the larger", true, {0, 0}, {1, 1, 1}, {1, 3, 1}, 1.5f},
         }) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        Wall(world.world(), "Floor", {0, -0.5f, 0}, {40, 1});
        GameObject& parent = Flat(world.world(), "Parent", {0, 0, 0});
        // Set before the child is placed, because scaling the parent afterwards would also move
        // the child away from the world position it was given.
        parent.transform().localScale = c.parentScale;
        GameObject& go = world->CreateGameObject("Body", &parent);
        go.SetActive(false);
        go.transform().setPosition({0, 4, 0});
        go.transform().localScale = c.scale;
        // The two collider types are siblings, so the conditional needs both sides cast to their
        // common base to yield one reference.
        Collider2D& shape = c.circle ? static_cast<Collider2D&>(AddCircle(go, 0.5f))
                                     : static_cast<Collider2D&>(AddBox(go, {1, 1}));
        shape.offset = c.offset;
        go.AddComponent<Rigidbody2D>();
        go.SetActive(true);
        // The longest drop, from 4 to -1, takes about one second; the rest of the time lets the
        // body settle.
        world.RunFor(3.0);
        EXPECT_NEAR(go.transform().position().y, c.restingY, 0.03f);
    }
}

TEST(Collider2DTest, AShapeChangedAtRunTimeIsRebuilt) {
    TestWorld world;
    GameObject& floor = Wall(world.world(), "Floor", {0, -0.5f, 0}, {20, 1});
    Rigidbody2D& rb = Crate(world.world(), "Crate", {0, 2, 0});
    // The crate has to be at rest first, so that the changes below act on shapes already in
    // contact.
    world.RunFor(2.0);
    auto* box = rb.GetComponent<BoxCollider2D>();
    // The box grows about its centre, so its lower edge goes from 0 to -1, inside the floor. The
    // solver has to push the crate up until its centre is at 3 / 2 = 1.5.
    box->size = {1, 3};
    world.RunFor(2.0);
    EXPECT_NEAR(rb.transform().position().y, 1.5f, 0.03f);
    // A crate at rest must start to fall again when its support stops being solid. One second of
    // falling is about 4.9 m, well past the -1 checked.
    floor.GetComponent<BoxCollider2D>()->isTrigger = true;
    world.RunFor(1.0);
    EXPECT_LT(rb.transform().position().y, -1.0f);
}

TEST(Collider2DTest, AStandingColliderFollowsItsObject) {
    TestWorld world;
    GameObject& floor = Wall(world.world(), "Floor", {0, -0.5f, 0}, {20, 1});
    Rigidbody2D& rb = Crate(world.world(), "Crate", {0, 2, 0});
    world.RunFor(2.0);
    // The floor has no body, only a collider, and its top is now at 2, so the crate should rest at
    // 2.5. The crate is lifted clear to 5 so that it lands on the moved floor instead of starting
    // inside it.
    floor.transform().setPosition({0, 1.5f, 0});
    rb.transform().setPosition({0, 5, 0});
    world.RunFor(2.0);
    EXPECT_NEAR(rb.transform().position().y, 2.5f, 0.03f);
}

TEST(Collider2DTest, ASizeOrScaleThatIsZeroOrNotFiniteKeepsItOutUntilValid) {
    struct Case {
        std::string name;
        bool circle;
        glm::vec2 size;  // a circle's radius in x
        glm::vec3 scale;
    };
    // A size can be fine by itself and still fail once multiplied by the scale, so both are
    // varied. The circle needs zero scale in x and y, since the larger of the two sets its radius
    // and {0, 1, 1} would leave it valid.
    for (const Case& c : std::vector<Case>{
             {"box of zero width", false, {0, 1}, {1, 1, 1}},
             {"box of zero height", false, {1, 0}, {1, 1, 1}},
             {"box of a NaN size", false, {kNaN, 1}, {1, 1, 1}},
             {"box of an infinite size", false, {kInf, 1}, {1, 1, 1}},
             {"box of a negative size", false, {-1, 1}, {1, 1, 1}},
             {"box larger than Box2D can hold", false, {1e5f, 1}, {1, 1, 1}},
             {"box on an object of a huge scale", false, {1, 1}, {1, 1e30f, 1}},
             {"box on an object of zero scale", false, {1, 1}, {0, 1, 1}},
             {"box on an object of NaN scale", false, {1, 1}, {1, kNaN, 1}},
             {"circle of zero radius", true, {0, 0}, {1, 1, 1}},
             {"circle of a NaN radius", true, {kNaN, 0}, {1, 1, 1}},
             {"circle on an object of zero scale", true, {0.5f, 0}, {0, 0, 1}},
         }) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        Wall(world.world(), "Floor", {0, -0.5f, 0}, {20, 1});
        GameObject& go = world->CreateGameObject("Copy");
        go.SetActive(false);
        go.transform().setPosition({0, 2, 0});
        go.transform().localScale = c.scale;
        Collider2D* shape = nullptr;
        if (c.circle)
            shape = &AddCircle(go, c.size.x);
        else
            shape = &AddBox(go, c.size);
        auto* rb = go.AddComponent<Rigidbody2D>();
        go.SetActive(true);
        world.Frames(10);
        PhysicsWorld2D* physics = PhysicsWorld2D::Find(world.world());
        EXPECT_EQ(physics->colliderCount(), 1u);  // the floor only
        // Without its shape it still falls, as a body of mass 1.
        EXPECT_NEAR(rb->velocity().y, -9.81f * 0.2f, 1e-3f);
        // Ten frames with the same bad value give one warning, not one per step.
        EXPECT_EQ(physics2d_test::Count(world.log(), LogLevel::Warning), 1)
            << physics2d_test::Text(world.log());
        EXPECT_TRUE(world.log().Contains("Copy")) << physics2d_test::Text(world.log());

        // Made valid, high above the floor again: it comes in and lands.
        go.transform().localScale = {1, 1, 1};
        if (auto* circle = dynamic_cast<CircleCollider2D*>(shape))
            circle->radius = 0.5f;
        else
            static_cast<BoxCollider2D*>(shape)->size = {1, 1};
        go.transform().setPosition({0, 2, 0});
        // Clears the roughly 1.96 m/s gained during the ten frames without a shape, so the drop
        // starts from rest.
        rb->SetVelocity({0, 0});
        world.RunFor(2.0);
        EXPECT_EQ(physics->colliderCount(), 2u);
        EXPECT_NEAR(go.transform().position().y, 0.5f, 0.03f);
        // Becoming valid logs no further warning.
        EXPECT_EQ(physics2d_test::Count(world.log(), LogLevel::Warning), 1);
    }
}

TEST(Collider2DTest, AStandingColliderAtANonFinitePositionStaysOut) {
    TestWorld world;
    GameObject& wall = Wall(world.world(), "Wall", {0, 0, 0}, {1, 1});
    world.Frames(1);
    EXPECT_EQ(PhysicsWorld2D::Find(world.world())->colliderCount(), 1u);
    // The wall has no parent, so its local position is its world position. It was counted after
    // the first frame; now it has to be taken out again, with one warning over three frames.
    wall.transform().localPosition.x = kNaN;
    world.Frames(3);
    EXPECT_EQ(PhysicsWorld2D::Find(world.world())->colliderCount(), 0u);
    EXPECT_EQ(physics2d_test::Count(world.log(), LogLevel::Warning), 1);
    wall.transform().localPosition.x = 1;
    world.Frames(1);
    EXPECT_EQ(PhysicsWorld2D::Find(world.world())->colliderCount(), 1u);
}

TEST(Collider2DTest, AShapeFarFromItsBodyForItsSizeStillFalls) {
    // Box2D's own mass sums assert (ending the process) when the shape's distance swamps
    // its size in float; the body's mass is worked out in the engine.
    TestWorld world;
    GameObject& go = Flat(world.world(), "Speck", {0, 0, 0});
    go.SetActive(false);
    // Near 5000 neighbouring floats are about 0.0005 apart, so a 0.001 box spans only some two
    // steps there. Squared, the distance is 2.5e7 against a size of 1e-6, far beyond float's seven
    // digits.
    AddBox(go, {0.001f, 0.001f}).offset = {5000, 0};
    AddCircle(go, 0.001f).offset = {-5000, 3};
    auto* rb = go.AddComponent<Rigidbody2D>();
    go.SetActive(true);
    world.Frames(10);
    EXPECT_EQ(PhysicsWorld2D::Find(world.world())->colliderCount(), 2u);
    // Ten steps of 0.02 s at normal gravity give -1.962, which shows that the body got a usable
    // mass.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.2f, 1e-3f);
}

TEST(Collider2DTest, APositionOutOfBox2DsReachKeepsTheBodyWhereItWas) {
    TestWorld world;
    Rigidbody2D& rb = Crate(world.world(), "Crate", {0, 0, 0});
    // Without gravity, only the velocity set below can move the crate.
    rb.gravityScale = 0;
    world.Frames(1);
    rb.transform().setPosition({1e30f, 0, 0});
    world.Frames(3);
    EXPECT_EQ(physics2d_test::Count(world.log(), LogLevel::Warning), 1)
        << physics2d_test::Text(world.log());
    rb.transform().setPosition({2, 0, 0});
    rb.SetVelocity({1, 0});
    world.Frames(1);
    // Back in reach, the body starts from the new position: 2 plus one step of 0.02 s at 1 m/s.
    EXPECT_NEAR(rb.transform().position().x, 2.02f, 1e-4f);
}

}  // namespace
}  // namespace engine
