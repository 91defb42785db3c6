// Collider volumes in the world: size, centre, the object's rotation and scale (its own
// and its parents'), for each shape, measured by where a ray meets them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsProbe.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using physics_test::Place;
using testing_support::TestWorld;

// One shape and how far away the ray must meet it. The ray starts 10 m before the origin, so an
// expected distance is 10 plus the x of the shape's near side: a side at x = -1.5 gives 8.5.
struct ShapeCase {
    std::string what;
    // Sets up the object at the origin (inactive while it runs) and its parent.
    std::function<void(GameObject& go, GameObject& parent)> build;
    // Where a ray along +x from x = -10 meets it; 0 for a miss.
    float distance;
};

// Takes degrees because glm::angleAxis wants radians. The axis must have unit length, as y and z
// below do.
glm::quat Turn(float degrees, glm::vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

// Each row gets a world of its own, so no shape can stand in another's ray. No frame runs between
// activation and the ray: the volume has to be right from the moment the collider comes alive.
TEST(ColliderTest, VolumesFollowSizeCentreRotationAndScale) {
    const glm::vec3 y(0, 1, 0);
    const glm::vec3 z(0, 0, 1);
    for (const ShapeCase& c : std::vector<ShapeCase>{
             {"box",
              [](GameObject&g, GameObject&) {
                  g.AddComponent<BoxCollider>()->size = {2, 1, 1};
              },
              9.0f},
             {"box scaled",
              [](GameObject&g, GameObject&) {
                  g.AddComponent<BoxCollider>();
                  // Rows that leave the size alone rely on a default of 1 m. Scaled by 3 the box
                  // reaches 1.5 m towards the ray: 10 - 1.5 = 8.5.
                  g.transform().localScale = glm::vec3(3.0f);
              },
              8.5f},
             {"box under a scaled parent",
              [](GameObject&g, GameObject&p) {
                  g.AddComponent<BoxCollider>();
                  // Scales multiply down the chain: 2 * 1.5 = 3, hence the same 8.5 as above. The
                  // parent's scale alone would give 9.0, the object's alone 9.25.
                  p.transform().localScale = glm::vec3(2.0f);
                  g.transform().localScale = glm::vec3(1.5f);
              },
              8.5f},
             {"box turned 45 degrees",
              [&](GameObject&g, GameObject&) {
                  g.AddComponent<BoxCollider>();
                  // An edge now points at the ray, half the diagonal of a 1 m square from the
                  // centre: 0.5 * sqrt(2) = 0.70711.
                  g.transform().localRotation = Turn(45, y);
              },
              10.0f - 0.70711f},
             {"box off centre",
              [](GameObject&g, GameObject&) {
                  g.AddComponent<BoxCollider>()->center = {1, 0, 0};
              },
              10.5f},
             {"box off centre, turned round",
              [&](GameObject&g, GameObject&) {
                  g.AddComponent<BoxCollider>()->center = {1, 0, 0};
                  // The centre turns with the object, from x = 1 to x = -1, which puts the near
                  // face at -1.5. An unturned centre would still give 10.5.
                  g.transform().localRotation = Turn(180, y);
              },
              8.5f},
             {"box off centre in a turned parent",
              [&](GameObject&g, GameObject&p) {
                  g.AddComponent<BoxCollider>()->center = {1, 0, 0};
                  // The same result with only the parent turned: the offset has to pass through
                  // the whole chain, not just the object's own rotation.
                  p.transform().localRotation = Turn(180, y);
              },
              8.5f},
             {"box off to the side",
              [](GameObject&g, GameObject&) {
                  // The box spans y from 1.5 to 2.5, so a ray along y = 0 passes below it.
                  g.AddComponent<BoxCollider>()->center = {0, 2, 0};
              },
              0.0f},
             {"sphere scaled",
              [](GameObject&g, GameObject&) {
                  g.AddComponent<SphereCollider>();
                  g.transform().localScale = glm::vec3(2.0f);
              },
              9.0f},
             {"sphere under an uneven scale takes the largest",
              [](GameObject&g, GameObject&) {
                  g.AddComponent<SphereCollider>();
                  // The ray runs along x, where the scale is 1, yet the radius is 0.5 * 3 = 1.5.
                  // Scaling by x alone would give 9.5.
                  g.transform().localScale = {1, 3, 1};
              },
              8.5f},
             {"capsule upright",
              [](GameObject&g, GameObject&) { g.AddComponent<CapsuleCollider>(); }, 9.5f},
             {"capsule laid along x",
              [&](GameObject&g, GameObject&) {
                  // The height includes the round ends: half of 3 is 1.5. Were the ends added on
                  // top, the ray would meet it at 8.0.
                  g.AddComponent<CapsuleCollider>()->height = 3.0f;
                  g.transform().localRotation = Turn(90, z);
              },
              8.5f},
             {"capsule shorter than its width is a sphere",
              [](GameObject&g, GameObject&) {
                  auto* capsule = g.AddComponent<CapsuleCollider>();
                  capsule->radius = 1.0f;
                  // A height below twice the radius leaves no straight part, so the radius of 1
                  // decides and the height no longer matters.
                  capsule->height = 0.5f;
              },
              9.0f},
         }) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        GameObject& parent = Place(world.world(), "Parent", {0, 0, 0});
        // An inactive parent keeps the child from coming alive too, so build can set fields and
        // transforms before the collider starts.
        parent.SetActive(false);
        GameObject& go = Place(world.world(), "Shape", {0, 0, 0}, &parent);
        c.build(go, parent);
        parent.SetActive(true);
        RaycastHit hit;
        Collider* found = Physics::Raycast(world.world(), {-10, 0, 0}, {1, 0, 0}, 100.0f, hit);
        // The zero comes straight from the table and is never computed, so an exact comparison is
        // enough.
        if (c.distance == 0.0f) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    }
}

TEST(ColliderTest, ChangesToFieldsAndTransformsTakeEffectAtTheNextStep) {
    TestWorld world;
    GameObject& go = Place(world.world(), "Box", {0, 0, 0});
    auto* box = go.AddComponent<BoxCollider>();
    world.Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(world.world(), {-10, 0, 0}, {1, 0, 0}, 100.0f, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    // The near face moves from -0.5 to -2, so the next distance is 8.0.
    box->size = {4, 1, 1};
    go.transform().localScale = {1, 1, 1};
    world.Frames(1);
    ASSERT_TRUE(Physics::Raycast(world.world(), {-10, 0, 0}, {1, 0, 0}, 100.0f, hit));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
    // The new scale must combine with the size set before: 4 * 0.5 = 2 m wide, met at 9.0. A
    // default-sized box would give 9.75.
    go.transform().localScale = glm::vec3(0.5f);
    world.Frames(1);
    ASSERT_TRUE(Physics::Raycast(world.world(), {-10, 0, 0}, {1, 0, 0}, 100.0f, hit));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
}

// A collider's pose is made again only when a local along its chain changed: each change,
// at any depth, and a move there and back between two steps, still reaches it.
TEST(ColliderTest, AChildColliderFollowsEveryMoveOfItsChain) {
    TestWorld world;
    GameObject& top = Place(world.world(), "Top", {0, 0, 0});
    GameObject& mid = Place(world.world(), "Mid", {0, 0, 0}, &top);
    GameObject& go = Place(world.world(), "Box", {0, 0, 0}, &mid);
    go.AddComponent<BoxCollider>();
    // Has no collider, so the ray passes it by. It only serves as the new parent in the last case.
    GameObject& other = Place(world.world(), "Other", {-3, 0, 0});
    struct Case {
        const char* change;
        // Works on what the earlier cases left behind, so the order of the table matters.
        std::function<void()> act;
        float distance;  // of a ray along +x from x = -10
    };
    // The distances build on each other. With the top at 2 and the middle at -1 the box sits at x
    // = 1; scaling the top by 2 puts it at 2 - 2 = 0 with a half width of 1, hence 9.0. Under the
    // last parent it keeps its local position of zero, so it sits at -3 and is met at 6.5.
    const Case cases[] = {
        {"as made", [] {}, 9.5f},
        {"the top moved", [&] { top.transform().localPosition.x = 2; }, 11.5f},
        {"the middle moved", [&] { mid.transform().localPosition.x = -1; }, 10.5f},
        {"the top scaled", [&] { top.transform().localScale = glm::vec3(2); }, 9.0f},
        {"the top moved away and back before the step",
         [&] {
             top.transform().localPosition.x = 7;
             world.Frames(1);
             top.transform().localPosition.x = 2;
         },
         9.0f},
        {"moved under another parent", [&] { go.SetParent(&other, false); }, 6.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.act();
        world.Frames(1);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(world.world(), {-10, 0, 0}, {1, 0, 0}, 100.0f, hit));
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    }
}

}  // namespace
}  // namespace engine
