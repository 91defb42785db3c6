// CharacterController::Move: blocked by walls however long the move, sliding along them,
// stepping up ledges no higher than stepOffset, walking up slopes within slopeLimit and
// not up steeper ones, and the grounded flag.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsProbe.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using physics_test::Box;
using physics_test::Place;
using testing_support::TestWorld;

// Flat ground with its top at y = 0 and a walker whose object sits at its feet.
class CharacterTest : public testing::Test {
  protected:
    void SetUp() override {
        Box(world.world(), "Ground", {0, -0.5f, 0}, {60, 1, 60});
        GameObject& go = Place(world.world(), "Walker", {0, 0.05f, 0});
        go.SetActive(false);
        cc = go.AddComponent<CharacterController>();
        cc->center = {0, 1, 0};
        go.SetActive(true);
    }
    glm::vec3 Feet() const { return cc->transform().position(); }
    // Walks `steps` moves of `motion`, as a game would once per fixed step.
    void Walk(const glm::vec3& motion, int steps) {
        for (int i = 0; i < steps; ++i)
            cc->Move(motion);
    }
    TestWorld world;
    CharacterController* cc = nullptr;
};

TEST_F(CharacterTest, AWallStopsItHoweverLongTheMove) {
    Box(world.world(), "Wall", {3, 1.5f, 0}, {0.2f, 3, 10});
    // Stops a skin's width short of the wall: 3 - 0.1 - radius - skin.
    const float stop = 3.0f - 0.1f - 0.5f - 0.02f;
    Walk({0.1f, -0.1f, 0}, 100);
    EXPECT_NEAR(Feet().x, stop, 0.01f);
    EXPECT_TRUE(cc->isGrounded());
    cc->transform().setPosition({0, 0.05f, 0});
    EXPECT_EQ(cc->Move({50, 0, 0}) & CharacterController::Sides, CharacterController::Sides);
    EXPECT_NEAR(Feet().x, stop, 0.01f);
}

TEST_F(CharacterTest, ItSlidesAlongAWallItMeetsAtAnAngle) {
    Box(world.world(), "Wall", {0, 1.5f, 2}, {40, 3, 0.2f});
    Walk({0.1f, -0.1f, 0.1f}, 50);
    EXPECT_NEAR(Feet().z, 2.0f - 0.1f - 0.5f - 0.02f, 0.01f);
    EXPECT_NEAR(Feet().x, 5.0f, 0.01f);
}

struct LedgeCase {
    float height;
    bool climbed;
};

TEST_F(CharacterTest, ItStepsUpLedgesNoHigherThanStepOffset) {
    for (const LedgeCase& c : std::vector<LedgeCase>{
             {0.1f, true}, {0.25f, true}, {0.29f, true}, {0.45f, false}, {1.0f, false}}) {
        SCOPED_TRACE("ledge " + std::to_string(c.height));
        GameObject& ledge = Box(world.world(), "Ledge", {7, c.height / 2, 0}, {10, c.height, 10});
        cc->transform().setPosition({0, 0.05f, 0});
        Walk({0.1f, -0.1f, 0}, 60);
        if (c.climbed) {
            EXPECT_NEAR(Feet().x, 6.0f, 0.01f);
            EXPECT_NEAR(Feet().y, c.height + 0.02f, 0.02f);
            EXPECT_TRUE(cc->isGrounded());
        } else {
            // Against the ledge's face: a skin's width off it, or touching it at most.
            EXPECT_GT(Feet().x, 2.0f - 0.5f - 0.05f);
            EXPECT_LE(Feet().x, 2.0f - 0.5f + 1e-4f);
            EXPECT_NEAR(Feet().y, 0.02f, 0.02f);
        }
        ledge.SetActive(false);
    }
}

struct SlopeCase {
    float degrees;
    bool climbed;
};

TEST_F(CharacterTest, ItWalksUpSlopesWithinTheLimitOnly) {
    for (const SlopeCase& c :
         std::vector<SlopeCase>{{15.0f, true}, {30.0f, true}, {60.0f, false}, {75.0f, false}}) {
        SCOPED_TRACE("slope " + std::to_string(c.degrees));
        // A 10 m ramp whose top surface starts on the ground at x = 2.
        const float a = glm::radians(c.degrees);
        const glm::vec3 along(std::cos(a), std::sin(a), 0);
        const glm::vec3 normal(-std::sin(a), std::cos(a), 0);
        const glm::vec3 centre = glm::vec3(2, 0, 0) + along * 5.0f - normal * 0.25f;
        GameObject& ramp = Box(world.world(), "Ramp", centre, {10, 0.5f, 4});
        ramp.transform().setRotation(glm::angleAxis(a, glm::vec3(0, 0, 1)));
        Physics::Find(world.world())->SyncTransforms();
        cc->transform().setPosition({0, 0.05f, 0});
        Walk({0.1f, -0.1f, 0}, 50);
        if (c.climbed) {
            EXPECT_GT(Feet().x, 4.5f);
            EXPECT_NEAR(Feet().y, (Feet().x - 2.0f) * std::tan(a), 0.3f);
        } else {
            EXPECT_LT(Feet().x, 2.0f);
            EXPECT_LT(Feet().y, 0.1f);
        }
        ramp.SetActive(false);
    }
}

struct FlagsCase {
    std::string what;
    glm::vec3 feet;
    glm::vec3 motion;
    std::uint8_t flags;
};

TEST_F(CharacterTest, ItSlidesAlongFurnitureAndRoundItsCorner) {
    // A table 1.2 x 0.8 in the way, met at 30 degrees off its long side: the walker slides
    // along that side, leaves it at the corner and walks on without being held there.
    Box(world.world(), "Table", {3, 0.4f, 0.6f}, {1.2f, 0.8f, 0.8f});
    const glm::vec3 step =
        0.06f * glm::vec3(std::cos(glm::radians(30.0f)), -0.5f, std::sin(glm::radians(30.0f)));
    Walk(step, 200);
    EXPECT_GT(Feet().x, 8.0f);
    EXPECT_GT(Feet().z, 1.0f + 0.5f);
    EXPECT_TRUE(cc->isGrounded());
}

struct EdgeCase {
    std::string what;
    float height;
    float depth;
    bool over;
};

TEST_F(CharacterTest, ItStepsOverSmallEdgesAndNotOverTallOnes) {
    for (const EdgeCase& c : std::vector<EdgeCase>{
             {"a door's threshold", 0.04f, 0.1f, true},
             {"a rug's edge", 0.02f, 2.0f, true},
             {"a step", 0.2f, 0.3f, true},
             {"a low wall", 0.5f, 0.2f, false},
             {"a kerb too high", 0.4f, 0.3f, false},
         }) {
        SCOPED_TRACE(c.what);
        GameObject& edge =
            Box(world.world(), "Edge", {2 + c.depth / 2, c.height / 2, 0}, {c.depth, c.height, 6});
        cc->transform().setPosition({0, 0.02f, 0});
        Walk({0.06f, -0.03f, 0}, 100);
        if (c.over) {
            EXPECT_NEAR(Feet().x, 6.0f, 0.01f);
            EXPECT_TRUE(cc->isGrounded());
        } else {
            // Against its face, touching it at most (within Bullet's margin).
            EXPECT_LT(Feet().x, 2.0f - 0.5f + 5e-3f);
        }
        // Never left standing on top of a tall one, nor sunk into a small one.
        EXPECT_LT(Feet().y, 0.3f);
        edge.SetActive(false);
    }
}

TEST_F(CharacterTest, CollisionFlagsSayWhatTheMoveTouched) {
    Box(world.world(), "Wall", {1.0f, 1.5f, 0}, {0.2f, 3, 10});
    Box(world.world(), "Ceiling", {-5, 2.6f, 0}, {4, 0.2f, 4});
    using C = CharacterController;
    for (const FlagsCase& c : std::vector<FlagsCase>{
             {"standing still", {0, 0.02f, 0}, {0, 0, 0}, C::Below},
             {"falling onto ground", {0, 0.3f, 0}, {0, -0.5f, 0}, C::Below},
             {"walking into the wall", {0, 0.02f, 0}, {1, -0.1f, 0}, C::Sides | C::Below},
             {"jumping into the ceiling", {-5, 0.02f, 0}, {0, 1, 0}, C::Above},
             {"in the open air", {8, 5, 0}, {0.1f, 0, 0}, C::None},
         }) {
        SCOPED_TRACE(c.what);
        cc->transform().setPosition(c.feet);
        EXPECT_EQ(cc->Move(c.motion), c.flags);
        EXPECT_EQ(cc->collisionFlags(), c.flags);
        EXPECT_EQ(cc->isGrounded(), (c.flags & C::Below) != 0);
    }
}

TEST_F(CharacterTest, ItStopsBelowACeiling) {
    Box(world.world(), "Ceiling", {0, 2.6f, 0}, {4, 0.2f, 4});
    cc->transform().setPosition({0, 0.02f, 0});
    cc->Move({0, 3, 0});
    // The head stops a skin's width below it: 2.5 - height - skin.
    EXPECT_NEAR(Feet().y, 2.5f - 2.0f - 0.02f, 0.01f);
}

TEST_F(CharacterTest, ItFallsUntilItLandsAndIsGroundedThen) {
    cc->transform().setPosition({0, 3, 0});
    int moves = 0;
    while (!(cc->Move({0, -0.2f, 0}) & CharacterController::Below) && moves < 100)
        ++moves;
    EXPECT_EQ(moves, 14);
    EXPECT_NEAR(Feet().y, 0.02f, 0.02f);
    // Walking on from there stays grounded; walking off a ledge does not.
    EXPECT_TRUE(cc->Move({0.1f, 0, 0}) & CharacterController::Below);
    cc->transform().setPosition({40, 0.05f, 0});
    EXPECT_FALSE(cc->Move({0.1f, 0, 0}) & CharacterController::Below);
}

TEST_F(CharacterTest, ItIsPushedOutOfAColliderThatMovedIntoIt) {
    GameObject& crate = Box(world.world(), "Crate", {3, 0.5f, 0}, {1, 1, 1});
    crate.transform().setPosition({0.6f, 0.5f, 0});
    world.Frames(1);
    cc->Move({0, 0, 0});
    EXPECT_LT(Feet().x, 0.6f - 0.5f - 0.5f + 0.01f);
}

TEST_F(CharacterTest, RigidBodiesBlockIt) {
    GameObject& go = Box(world.world(), "Crate", {2, 0.5f, 0}, {1, 1, 1});
    go.AddComponent<Rigidbody>()->mass = 1000.0f;
    world.Frames(5);
    Walk({0.1f, -0.1f, 0}, 40);
    EXPECT_LT(Feet().x, 1.0f);
}

TEST_F(CharacterTest, MovingAControllerThatIsOffDoesNothing) {
    cc->setEnabled(false);
    EXPECT_EQ(cc->Move({1, 0, 0}), CharacterController::None);
    EXPECT_FLOAT_EQ(Feet().x, 0.0f);
    EXPECT_TRUE(
        world.log().Contains("CharacterController.Move on a controller that is not active"));
}

}  // namespace
}  // namespace engine
