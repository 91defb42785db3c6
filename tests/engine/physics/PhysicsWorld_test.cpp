// The physics world as the game meets it: a scene file with colliders and bodies works
// with no set-up code, the world's physics comes and goes with its physical components,
// and an owner may make it itself to keep settings such as gravity.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/EngineClasses.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Registry.h"
#include "tests/engine/physics/PhysicsProbe.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using physics_test::Box;
using physics_test::TriggerProbe;
using testing::ElementsAre;
using testing_support::TestWorld;

const Registry& Classes() {
    static const Registry registry = [] {
        Registry r;
        RegisterEngineClasses(r);
        r.Add<TriggerProbe>("test::TriggerProbe");
        return r;
    }();
    return registry;
}

// A crate dropped onto the ground through a trigger sphere that it ends up resting in.
constexpr const char* kScene = R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [
        {"type": "engine::BoxCollider", "fields": {"size": [20, 1, 20]}}]},
    {"name": "Crate", "position": [0, 5, 0], "components": [
        {"type": "engine::BoxCollider", "fields": {"center": [0, 0, 0], "isTrigger": false}},
        {"type": "engine::Rigidbody", "fields": {"mass": 3, "drag": 0.1, "useGravity": true}}]},
    {"name": "Zone", "position": [0, 1, 0], "components": [
        {"type": "engine::SphereCollider", "fields": {"radius": 1, "isTrigger": true}},
        {"type": "test::TriggerProbe"}]},
    {"name": "Player", "position": [5, 0, 0], "components": [
        {"type": "engine::CharacterController", "fields": {"center": [0, 1, 0], "radius": 0.4,
         "height": 1.8, "stepOffset": 0.25, "slopeLimit": 40, "skinWidth": 0.01}}]},
    {"name": "Pillar", "position": [8, 1, 0], "components": [
        {"type": "engine::CapsuleCollider", "fields": {"radius": 0.3, "height": 2}}]}]})";

TEST(PhysicsWorldTest, ASceneFileWithCollidersRunsWithNoSetUp) {
    TestWorld world(Classes());
    world.LoadSceneJson("drop", kScene);
    world.RunFor(3.0);
    GameObject& crate = world.Object("Crate");
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
    auto& zone = *world.Object("Zone").GetComponent<TriggerProbe>();
    ASSERT_FALSE(zone.lines.empty());
    EXPECT_EQ(zone.lines.front().rfind("enter Crate@", 0), 0u);
    EXPECT_EQ(zone.lines.back().rfind("stay Crate@", 0), 0u);
    EXPECT_EQ(Physics::Find(world.world())->colliderCount(), 5u);
    // Loading a scene without physics takes the physics world with the old scene.
    world.LoadSceneJson("empty", R"({"objects": []})");
    EXPECT_EQ(Physics::Find(world.world()), nullptr);
    world.Frames(2);
}

TEST(PhysicsWorldTest, EveryPhysicalComponentSharesTheWorldsOne) {
    TestWorld world;
    std::shared_ptr<PhysicsWorld> held = Physics::For(world.world());
    EXPECT_EQ(Physics::Find(world.world()), held.get());
    EXPECT_EQ(Physics::For(world.world()), held);
    held->setGravity({0, -1, 0});
    GameObject& crate = Box(world.world(), "Crate", {0, 5, 0}, {1, 1, 1});
    auto* rb = crate.AddComponent<Rigidbody>();
    world.RunFor(1.0);
    EXPECT_NEAR(rb->velocity().y, -1.0f, 1e-3f);
    // Held here, it outlives the components.
    world->Destroy(crate);
    world.Frames(1);
    EXPECT_EQ(Physics::Find(world.world()), held.get());
    EXPECT_EQ(held->colliderCount(), 0u);
    held.reset();
    EXPECT_EQ(Physics::Find(world.world()), nullptr);
}

TEST(PhysicsWorldTest, AnOwnerMayMakeItAndKeepIt) {
    TestWorld world;
    {
        PhysicsWorld physics(world.world());
        physics.setGravity({0, -2, 0});
        GameObject& crate = Box(world.world(), "Crate", {0, 5, 0}, {1, 1, 1});
        auto* rb = crate.AddComponent<Rigidbody>();
        EXPECT_EQ(Physics::Find(world.world()), &physics);
        world.RunFor(1.0);
        EXPECT_NEAR(rb->velocity().y, -2.0f, 1e-3f);
        // The owner tears the scenes down before its physics goes.
        world->Shutdown();
    }
    EXPECT_EQ(Physics::Find(world.world()), nullptr);
    world.Frames(1);
}

}  // namespace
}  // namespace engine
