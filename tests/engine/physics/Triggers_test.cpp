// Trigger events: when they come (enter on the first step of overlap, stay on each later
// one, exit on the step that ends it, or at once when a collider leaves), to whom, with
// which collider, and that handlers changing the scene cannot upset the step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsProbe.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using physics_test::AddBox;
using physics_test::Box;
using physics_test::Place;
using physics_test::TriggerProbe;
using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::TestWorld;

// Moves its object along x by `speed` each fixed step.
class Slider : public Behaviour {
  public:
    float speed = 0.5f;
    void FixedUpdate() override { transform().Translate({speed, 0.0f, 0.0f}); }
};

class TriggerTest : public testing::Test {
  protected:
    PhysicsWorld& physics() { return *Physics::Find(world.world()); }
    // A 2 m trigger cube at the origin with a probe.
    TriggerProbe& Zone(const std::string& name = "Zone", glm::vec3 at = {0, 0, 0}) {
        GameObject& zone = Box(world.world(), name, at, {2, 2, 2}, true);
        return *zone.AddComponent<TriggerProbe>();
    }
    TestWorld world;
};

TEST_F(TriggerTest, EnterOnFirstStepOfOverlapStayWhileInsideExitOnLeaving) {
    TriggerProbe& zone = Zone();
    // A 1 m box sliding through at 0.5 m a step: x = -5.1 + 0.5 k overlaps for k = 8..13.
    GameObject& mover = Box(world.world(), "Mover", {-5.1f, 0, 0}, {1, 1, 1});
    mover.AddComponent<Slider>();
    auto* moverProbe = mover.AddComponent<TriggerProbe>();
    world.Frames(16);
    EXPECT_THAT(zone.lines,
                ElementsAre("enter Mover@8", "stay Mover@9", "stay Mover@10", "stay Mover@11",
                            "stay Mover@12", "stay Mover@13", "exit Mover@14"));
    // The entering object hears the same events, about the trigger.
    EXPECT_EQ(moverProbe->lines.front(), "enter Zone@8");
    EXPECT_EQ(moverProbe->lines.back(), "exit Zone@14");
    EXPECT_EQ(physics().overlapCount(), 0u);
}

TEST_F(TriggerTest, EachSideIsGivenTheOtherSidesCollider) {
    TriggerProbe& zone = Zone();
    GameObject& ball = Place(world.world(), "Ball", {0.5f, 0, 0});
    auto* sphere = ball.AddComponent<SphereCollider>();
    auto* ballProbe = ball.AddComponent<TriggerProbe>();
    world.Frames(1);
    ASSERT_EQ(zone.others.size(), 1u);
    EXPECT_EQ(zone.others[0], sphere);
    EXPECT_EQ(ballProbe->others[0], zone.GetComponent<BoxCollider>());
}

// Which colliders a trigger reports: any other object's collider but another trigger.
struct Partner {
    std::string what;
    bool reported;
};

TEST_F(TriggerTest, ReportsEveryOtherObjectsColliderButTriggers) {
    for (const Partner& p : std::vector<Partner>{{"static box", true},
                                                 {"trigger", false},
                                                 {"rigid body", true},
                                                 {"kinematic body", true},
                                                 {"character", true},
                                                 {"own object's solid box", false},
                                                 {"child of the trigger's rigid body", false}}) {
        SCOPED_TRACE(p.what);
        TestWorld w;
        GameObject& zoneObject = Box(w.world(), "Zone", {0, 0, 0}, {2, 2, 2}, true);
        auto* probe = zoneObject.AddComponent<TriggerProbe>();
        GameObject& other = Place(w.world(), "Other", {0.5f, 0, 0});
        if (p.what == "static box") AddBox(other, {1, 1, 1});
        if (p.what == "trigger") AddBox(other, {1, 1, 1}, true);
        if (p.what == "rigid body" || p.what == "kinematic body") {
            AddBox(other, {1, 1, 1});
            auto* rb = other.AddComponent<Rigidbody>();
            rb->useGravity = false;
            rb->isKinematic = p.what == "kinematic body";
        }
        if (p.what == "character") other.AddComponent<CharacterController>();
        if (p.what == "own object's solid box") AddBox(zoneObject, {1, 1, 1});
        if (p.what == "child of the trigger's rigid body") {
            zoneObject.AddComponent<Rigidbody>()->useGravity = false;
            other.SetParent(&zoneObject);
            AddBox(other, {1, 1, 1});
        }
        w.Frames(2);
        EXPECT_EQ(probe->Count("enter"), p.reported ? 1 : 0)
            << testing::PrintToString(probe->lines);
    }
}

TEST_F(TriggerTest, ATriggerMovedByItsTransformFindsWhatItReaches) {
    Box(world.world(), "Crate", {0, 0, 0}, {1, 1, 1});
    TriggerProbe& zone = Zone("Zone", {-5.1f, 0, 0});
    zone.gameObject().AddComponent<Slider>();
    world.Frames(16);
    EXPECT_EQ(zone.Count("enter"), 1);
    EXPECT_EQ(zone.lines.front(), "enter Crate@8");
    EXPECT_EQ(zone.lines.back(), "exit Crate@14");
}

TEST_F(TriggerTest, RemovingTheOtherObjectEndsTheOverlapAtTheEndOfThatFrame) {
    TriggerProbe& zone = Zone();
    GameObject& crate = Box(world.world(), "Crate", {0.5f, 0, 0}, {1, 1, 1});
    world.Frames(2);
    world->Destroy(crate);
    // Still there for the rest of the frame: the frame's step reports it staying.
    world.Frames(1);
    EXPECT_THAT(zone.lines,
                ElementsAre("enter Crate@1", "stay Crate@2", "stay Crate@3", "exit Crate@3"));
    world.Frames(2);
    EXPECT_EQ(zone.lines.size(), 4u);
    EXPECT_EQ(physics().overlapCount(), 0u);
}

TEST_F(TriggerTest, SwitchingACollidersObjectOffEndsItsOverlapsAtOnce) {
    TriggerProbe& zone = Zone();
    GameObject& crate = Box(world.world(), "Crate", {0.5f, 0, 0}, {1, 1, 1});
    auto* crateProbe = crate.AddComponent<TriggerProbe>();
    world.Frames(1);
    crate.SetActive(false);
    // The object that left hears nothing; the trigger hears at once, before any step.
    EXPECT_THAT(zone.lines, ElementsAre("enter Crate@1", "exit Crate@1"));
    EXPECT_THAT(crateProbe->lines, ElementsAre("enter Zone@1"));
    world.Frames(2);
    EXPECT_EQ(zone.lines.size(), 2u);
    // Back on inside the trigger: a new overlap from the next step.
    crate.SetActive(true);
    world.Frames(1);
    EXPECT_EQ(zone.lines.back(), "enter Crate@4");
}

TEST_F(TriggerTest, SwitchingTheTriggerOffTellsTheObjectsInsideOnly) {
    TriggerProbe& zone = Zone();
    GameObject& crate = Box(world.world(), "Crate", {0.5f, 0, 0}, {1, 1, 1});
    auto* crateProbe = crate.AddComponent<TriggerProbe>();
    world.Frames(1);
    zone.gameObject().SetActive(false);
    EXPECT_THAT(crateProbe->lines, ElementsAre("enter Zone@1", "exit Zone@1"));
    EXPECT_THAT(zone.lines, ElementsAre("enter Crate@1"));
}

TEST_F(TriggerTest, DisablingTheColliderAloneTellsBothObjects) {
    TriggerProbe& zone = Zone();
    GameObject& crate = Box(world.world(), "Crate", {0.5f, 0, 0}, {1, 1, 1});
    auto* crateProbe = crate.AddComponent<TriggerProbe>();
    world.Frames(1);
    crate.GetComponent<BoxCollider>()->setEnabled(false);
    EXPECT_THAT(zone.lines, ElementsAre("enter Crate@1", "exit Crate@1"));
    EXPECT_THAT(crateProbe->lines, ElementsAre("enter Zone@1", "exit Zone@1"));
}

TEST_F(TriggerTest, DisabledCollidersGiveNoEvents) {
    for (bool disableTrigger : {true, false}) {
        SCOPED_TRACE(disableTrigger ? "trigger disabled" : "other disabled");
        TestWorld w;
        GameObject& zoneObject = Box(w.world(), "Zone", {0, 0, 0}, {2, 2, 2}, true);
        auto* zone = zoneObject.AddComponent<TriggerProbe>();
        GameObject& crate = Box(w.world(), "Crate", {0.5f, 0, 0}, {1, 1, 1});
        (disableTrigger ? zoneObject : crate).GetComponent<BoxCollider>()->setEnabled(false);
        w.Frames(3);
        EXPECT_THAT(zone->lines, IsEmpty());
    }
}

TEST_F(TriggerTest, OnlyLiveComponentsHear) {
    TriggerProbe& zone = Zone();
    auto* off = zone.gameObject().AddComponent<TriggerProbe>();
    off->setEnabled(false);
    Box(world.world(), "Crate", {0.5f, 0, 0}, {1, 1, 1});
    world.Frames(1);
    EXPECT_EQ(zone.lines.size(), 1u);
    EXPECT_THAT(off->lines, IsEmpty());
}

// Handlers run after the step: one that removes, switches off and adds objects leaves
// the step and the other events in order.
TEST_F(TriggerTest, HandlersMayChangeTheSceneWhileEventsAreDelivered) {
    TriggerProbe& first = Zone("First", {0, 0, 0});
    TriggerProbe& second = Zone("Second", {10, 0, 0});
    Box(world.world(), "A", {0.5f, 0, 0}, {1, 1, 1});
    GameObject& b = Box(world.world(), "B", {10.5f, 0, 0}, {1, 1, 1});
    bool done = false;
    first.onEvent = [&](const std::string& hook, Collider& other) {
        if (hook != "enter" || std::exchange(done, true)) return;
        world->Destroy(other.gameObject());
        b.SetActive(false);
        // A new collider inside the first trigger: its overlap starts with the next step.
        Box(world.world(), "Late", {-0.5f, 0, 0}, {1, 1, 1});
    };
    world.Frames(1);
    // B was switched off before its enter went out: no enter and no exit for it.
    EXPECT_THAT(second.lines, IsEmpty());
    EXPECT_THAT(first.lines, ElementsAre("enter A@1", "exit A@1"));
    world.Frames(1);
    EXPECT_THAT(first.lines, ElementsAre("enter A@1", "exit A@1", "enter Late@2"));
    EXPECT_EQ(world->Find("A"), nullptr);
    EXPECT_FALSE(world.log().Contains("Exception"));
}

TEST_F(TriggerTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    class Thrower : public Behaviour {
      public:
        void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
    };
    TriggerProbe& zone = Zone();
    GameObject& crate = Box(world.world(), "Crate", {0.5f, 0, 0}, {1, 1, 1});
    crate.AddComponent<Thrower>();
    auto* crateProbe = crate.AddComponent<TriggerProbe>();
    world.Frames(1);
    EXPECT_TRUE(world.log().Contains("boom"));
    EXPECT_TRUE(world.log().Contains("OnTriggerEnter of "));
    EXPECT_TRUE(world.log().Contains("Thrower on 'Crate'"));
    EXPECT_EQ(zone.Count("enter"), 1);
    EXPECT_EQ(crateProbe->Count("enter"), 1);
}

TEST_F(TriggerTest, TurningASolidColliderIntoATriggerStartsItOver) {
    TriggerProbe& zone = Zone();
    GameObject& crate = Box(world.world(), "Crate", {0.5f, 0, 0}, {1, 1, 1});
    world.Frames(1);
    crate.GetComponent<BoxCollider>()->isTrigger = true;
    world.Frames(1);
    // Trigger with trigger: the overlap ends, delivered with the step's events.
    EXPECT_THAT(zone.lines, ElementsAre("enter Crate@1", "exit Crate@2"));
    crate.GetComponent<BoxCollider>()->isTrigger = false;
    world.Frames(1);
    EXPECT_EQ(zone.lines.back(), "enter Crate@3");
}

TEST_F(TriggerTest, ABodyFallingIntoATriggerIsReportedWithTheColliderItTouches) {
    TriggerProbe& zone = Zone();
    GameObject& body = Place(world.world(), "Body", {0, 4, 0});
    body.SetActive(false);
    AddBox(body, {1, 1, 1});
    GameObject& antenna = Place(world.world(), "Antenna", {3, 0, 0}, &body);
    auto* far = &AddBox(antenna, {0.5f, 0.5f, 0.5f});
    body.AddComponent<Rigidbody>();
    body.SetActive(true);
    world.RunFor(1.0);
    ASSERT_GE(zone.Count("enter"), 1);
    EXPECT_EQ(zone.lines.front().rfind("enter Body@", 0), 0u);
    EXPECT_EQ(zone.others.front(), body.GetComponent<BoxCollider>());
    EXPECT_NE(zone.others.front(), far);
    EXPECT_EQ(far->attachedRigidbody(), body.GetComponent<Rigidbody>());
}

}  // namespace
}  // namespace engine
