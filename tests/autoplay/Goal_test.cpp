// The pilot's reading of the screen: the marker and how it must be reached, the car and
// the seat, and only the HUD buttons a player could press.
#include "autoplay/Goal.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "flow/Transponder.h"
#include "mission/CheckPointSystem.h"
#include "tests/support/LevelFixture.h"

namespace {

using autoplay::Goal;
using testing_support::LevelFixture;
using testing_support::LevelOptions;

// A level with the car kit, already past its start popup. Each test, and each case of the marker
// test, builds its own, so a checkpoint or a switched-off canvas does not carry over to the next.
struct GoalLevel {
    GoalLevel() {
        LevelOptions o;
        o.isTimeTrial = false;
        o.carKit = true;
        f.Build(o);
        f.Begin();
        // Past the start popup: the HUD shows.
        f.level().gm->StartOK();
        f.Frames(1);
    }
    // A checkpoint at (10, 0, 5) whose trigger volume lies 2 m to its west.
    engine::GameObject& Checkpoint() {
        engine::GameObject& cp = f.world().CreateGameObject("CP01", f.level().root);
        cp.setTag("CP");
        cp.transform().localPosition = {10.0f, 0.0f, 5.0f};
        auto* box = cp.AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        // The centre is relative to the object: (10, 0, 5) plus (-2, 1, 0) gives (8, 1, 5), the
        // point the marker test expects. The offset keeps the volume's centre apart from the
        // object's own position; without it the test could not tell which of the two was read.
        box->center = {-2.0f, 1.0f, 0.0f};
        return cp;
    }
    LevelFixture f;
};

TEST(GoalTest, TheMarkerIsTheTriggerVolumesCentreAndSaysHowToReachIt) {
    struct Case {
        const char* name;
        int kind;  // 0 a Player checkpoint, 1 a Vehicle one, 2 a teleporter, 3 a bare link
        Goal::Wants wants;
    };
    const Case cases[] = {
        {"player checkpoint", 0, Goal::Wants::OnFoot},
        {"vehicle checkpoint", 1, Goal::Wants::Vehicle},
        {"teleporter", 2, Goal::Wants::OnFoot},
        {"link played by its buttons", 3, Goal::Wants::Either},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoalLevel g;
        engine::GameObject& cp = g.Checkpoint();
        // Kinds 0 and 1 differ only in the trigger of their CheckPointSystem. Kind 3 gets neither
        // this component nor the Transponder below, so only the tag and the trigger box are left,
        // and that must read as Either.
        if (c.kind <= 1)
            cp.AddComponent<mission::CheckPointSystem>()->trigger =
                c.kind == 1 ? mission::Trigger::Vehicle : mission::Trigger::Player;
        if (c.kind == 2) cp.AddComponent<flow::Transponder>();
        const Goal goal = Goal::Read(g.f.world());
        EXPECT_EQ(goal.checkpoint, &cp);
        EXPECT_EQ(goal.wants, c.wants);
        // The object's own position is about 2.24 m from this point, so a marker put there fails
        // by far more than the tolerance.
        EXPECT_NEAR(glm::distance(goal.where, glm::vec3(8.0f, 1.0f, 5.0f)), 0.0f, 1e-4f);
    }
}

TEST(GoalTest, NoActiveCheckpointWantsNothing) {
    GoalLevel g;
    // The checkpoint still exists with its tag and volume; being inactive is the only reason it
    // must not be read as a goal.
    g.Checkpoint().SetActive(false);
    const Goal goal = Goal::Read(g.f.world());
    EXPECT_EQ(goal.checkpoint, nullptr);
    EXPECT_EQ(goal.wants, Goal::Wants::Nothing);
    EXPECT_EQ(goal.Describe(), "no checkpoint active");
}

TEST(GoalTest, SeatedThePlayerIsWhereTheCarIs) {
    GoalLevel g;
    // Only the car is moved, so the last check can tell the car's position from that of a player
    // left where the level put him.
    g.f.level().car->transform().setPosition({30.0f, 0.0f, -6.0f});
    Goal goal = Goal::Read(g.f.world());
    EXPECT_EQ(goal.car, g.f.level().car);
    EXPECT_EQ(goal.player, g.f.level().player);
    EXPECT_FALSE(goal.inCar);
    // The car stays where it is between the two readings, so inCar must follow the player's state
    // and not his distance from the car.
    g.f.level().lm->SetPlayerState(mission::PlayerState::onRide);
    goal = Goal::Read(g.f.world());
    EXPECT_TRUE(goal.inCar);
    EXPECT_EQ(goal.playerPosition(), glm::vec3(30.0f, 0.0f, -6.0f));
}

TEST(GoalTest, OnlyButtonsAPlayerCouldPressAreOffered) {
    GoalLevel g;
    // A button is offered only when its object is active, it is interactable and its canvas is
    // enabled. Each condition is broken alone, with the others holding, and Goal::Read is called
    // afresh each time because a Goal describes the moment it was read.
    testing_support::Level& L = g.f.level();
    engine::GameObject& action = L.hud->ActionButton->gameObject();
    action.SetActive(false);
    EXPECT_EQ(Goal::Read(g.f.world()).action, nullptr);
    action.SetActive(true);
    EXPECT_EQ(Goal::Read(g.f.world()).action, &action);
    L.hud->ActionButton->interactable = false;
    EXPECT_EQ(Goal::Read(g.f.world()).action, nullptr) << "shown but greyed out";
    // Made pressable again first, so that the disabled canvas is the one reason left for the null
    // below.
    L.hud->ActionButton->interactable = true;
    L.hudCanvas->setEnabled(false);
    EXPECT_EQ(Goal::Read(g.f.world()).action, nullptr) << "its canvas is off";
}

TEST(GoalTest, TheOutcomePopupsAreRead) {
    GoalLevel g;
    EXPECT_FALSE(Goal::Read(g.f.world()).won);
    // An active popup object is not enough: until its canvas is enabled as well the player sees
    // nothing, and won must stay false.
    g.f.level().levelUpPopup->SetActive(true);
    EXPECT_FALSE(Goal::Read(g.f.world()).won) << "its canvas is still off";
    g.f.level().popCanvas->setEnabled(true);
    EXPECT_TRUE(Goal::Read(g.f.world()).won);
    EXPECT_FALSE(Goal::Read(g.f.world()).lost);
}

}  // namespace
