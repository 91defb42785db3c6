// The small trigger components of a level: the arrow, the two doors, the environment
// switch, the race finish and the chain links.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "flow/ArrowPointer.h"
#include "flow/GarageDoorController.h"
#include "flow/MainDoor.h"
#include "flow/ObjectiveComplete.h"
#include "flow/RaceDestination.h"
#include "flow/SimpleCheckpoint.h"
#include "flow/changeenv.h"
#include "tests/support/LevelFixture.h"

namespace {

using testing_support::LevelFixture;

// A collider on an object of its own with the tag given; the trigger reactions are called
// with it directly.
engine::BoxCollider& Body(engine::World& w, const std::string& name, const std::string& tag) {
    // Each call makes a new object, so two calls with the same name and tag still give two
    // separate colliders.
    engine::GameObject& g = w.CreateGameObject(name);
    g.setTag(tag);
    return *g.AddComponent<engine::BoxCollider>();
}

TEST(ArrowPointerTest, PointsAtTheActiveCheckpointAndKeepsItsLastDirectionWithoutOne) {
    testing_support::TestWorld w;
    engine::GameObject& arrow = w->CreateGameObject("Arrow");
    arrow.AddComponent<flow::ArrowPointer>();
    engine::GameObject& cp = w->CreateGameObject("CP01");
    cp.setTag("CP");
    cp.transform().setPosition({10, 0, 0});
    w.Frames(1);
    // The marker lies along +x, so the arrow's local forward axis, +z, has to end up on +x.
    EXPECT_NEAR((arrow.transform().rotation() * glm::vec3(0, 0, 1)).x, 1.0f, 1e-4f);

    // Standing on it: the arrow above the marker looks straight down, still a rotation.
    arrow.transform().setPosition({10, 2, 0});
    // The view direction is now parallel to the world's up axis, where a look rotation has no
    // unique sideways axis. The length check catches a NaN or zero quaternion that such a case can
    // produce.
    w.Frames(1);
    const glm::quat down = arrow.transform().rotation();
    EXPECT_NEAR(glm::length(down), 1.0f, 1e-4f);
    EXPECT_NEAR((down * glm::vec3(0, 0, 1)).y, -1.0f, 1e-4f);

    // With the single marker inactive there is no target. The arrow is moved as well, so that any
    // new aiming would change the rotation, and the comparison is exact because nothing may be
    // written.
    cp.SetActive(false);
    arrow.transform().setPosition({-5, 0, 3});
    w.Frames(3);
    EXPECT_EQ(arrow.transform().rotation(), down);
}

class GarageDoorTest : public ::testing::Test {
  protected:
    // The door and its trigger are separate objects under the level root, joined only by the
    // GarageDoor reference. It is set before Begin, so the controller has its door from the first
    // frame of the level.
    void SetUp() override {
        f.Build({});
        engine::GameObject& door = f.world().CreateGameObject("GarageDoor", f.level().root);
        anim = door.AddComponent<engine::Animator>();
        engine::GameObject& trigger = f.world().CreateGameObject("GarageTrigger", f.level().root);
        garage = trigger.AddComponent<flow::GarageDoorController>();
        garage->GarageDoor = &door.transform();
        f.Begin();
    }
    LevelFixture f;
    engine::Animator* anim = nullptr;
    flow::GarageDoorController* garage = nullptr;
};

TEST_F(GarageDoorTest, OpensForTheCarOnlyWhileDrivingAndForTheCharacterOnlyOnFoot) {
    struct Case {
        const char* tag;
        mission::PlayerState state;
        bool opens;
    };
    const Case cases[] = {
        {"Player", mission::PlayerState::onFoot, true},
        {"Player", mission::PlayerState::onRide, false},
        {"PlayerVehicle", mission::PlayerState::onRide, true},
        {"PlayerVehicle", mission::PlayerState::onFoot, false},
        {"Untagged", mission::PlayerState::onFoot, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) +
                     (c.state == mission::PlayerState::onFoot ? " on foot" : " driving"));
        // All cases share one level, so the door parameter is reset here and the log is cleared
        // below. Otherwise an open door or a line from one case would count in the next.
        anim->SetInteger("door", 0);
        f.level().lm->SetPlayerState(c.state);
        engine::BoxCollider& body = Body(f.world(), "Visitor", c.tag);
        f.log().ClearLines();
        garage->OnTriggerEnter(body);
        EXPECT_EQ(anim->GetInteger("door"), c.opens ? 1 : 0);
        EXPECT_EQ(f.log().Count("enter"), c.opens ? 1u : 0u);
        // Leaving is tested for refused visitors too: they must not log an exit, and the parameter
        // must stay at 0. For an admitted one it goes from 1 back to 0.
        garage->OnTriggerExit(body);
        EXPECT_EQ(anim->GetInteger("door"), 0);
        EXPECT_EQ(f.log().Count("exit"), c.opens ? 1u : 0u);
    }
}

TEST_F(GarageDoorTest, AnAdmittedColliderStayingInsideKeepsTheDoorOpenEveryStep) {
    engine::BoxCollider& player = Body(f.world(), "Walker", "Player");
    garage->OnTriggerEnter(player);
    // Something else closed it meanwhile: staying opens it again, with a line each step.
    anim->SetInteger("door", 0);
    f.log().ClearLines();
    // The first call changes the parameter from 0 to 1 and the second finds it at 1 already, yet
    // both must log, hence the count of two.
    garage->OnTriggerStay(player);
    garage->OnTriggerStay(player);
    EXPECT_EQ(anim->GetInteger("door"), 1);
    EXPECT_EQ(f.log().Count("stay"), 2u);
    // A second entry while open says nothing.
    garage->OnTriggerEnter(player);
    // The log was last cleared before the two stay calls, so the first entry of this test is not
    // in the count.
    EXPECT_EQ(f.log().Count("enter"), 0u);
}

TEST(MainDoorTest, ASecondColliderLeavingClosesTheDoorThreeSecondsLaterWhileAnotherStays) {
    testing_support::TestWorld w;
    engine::GameObject& house = w->CreateGameObject("FrontDoor");
    auto* anim = house.AddComponent<engine::Animator>();
    // The trigger is a child of the object that carries the Animator, so the door component has to
    // reach the Animator on its parent. The next test puts both on one object.
    engine::GameObject& trigger = w->CreateGameObject("Trigger", &house);
    auto* door = trigger.AddComponent<flow::MainDoor>();
    // This is the number written to the Animator's "MainDoor" parameter on opening; closing writes
    // 0. A value other than 1 shows that the field is used and not a fixed number.
    door->value = 2;
    // The reactions are called directly below, so one frame runs first to let the component start.
    w.Frames(1);
    engine::BoxCollider& a = Body(w.world(), "Walker", "Player");
    engine::BoxCollider& prop = Body(w.world(), "Ball", "Untagged");
    door->OnTriggerEnter(a);
    door->OnTriggerEnter(prop);
    EXPECT_EQ(anim->GetInteger("MainDoor"), 2);
    // The walker never leaves, so the closing is set off by any exit and not by the trigger
    // becoming empty.
    door->OnTriggerExit(prop);
    w.RunFor(2.9);
    EXPECT_EQ(anim->GetInteger("MainDoor"), 2);
    // An entry meanwhile does not hold it open.
    door->OnTriggerEnter(prop);
    // The total since the exit is 2.9 + 0.15 = 3.05 s, just past the three seconds. Had the new
    // entry restarted or cancelled the wait, the parameter would still be 2.
    w.RunFor(0.15);
    EXPECT_EQ(anim->GetInteger("MainDoor"), 0);
}

TEST(MainDoorTest, ADoorRemovedWhileClosingEndsQuietly) {
    testing_support::TestWorld w;
    engine::GameObject& house = w->CreateGameObject("FrontDoor");
    house.AddComponent<engine::Animator>();
    auto* door = house.AddComponent<flow::MainDoor>();
    w.Frames(1);
    engine::BoxCollider& a = Body(w.world(), "Walker", "Player");
    door->OnTriggerExit(a);
    // Destroying the house takes the door component and its Animator away while the closing wait
    // is pending. The 4 s that follow run past the moment at which the parameter would have been
    // written.
    w->Destroy(house);
    w.RunFor(4.0);
    EXPECT_EQ(w.log().Count("Exception"), 0u);
}

TEST(ChangeEnvTest, ThePlayerOrTheCarSwitchesTheEnvironmentsHalfASecondLater) {
    struct Case {
        const char* tag;
        bool switches;
    };
    for (const Case& c :
         {Case{"Player", true}, Case{"PlayerVehicle", true}, Case{"Rival", false}}) {
        SCOPED_TRACE(c.tag);
        // Every case gets a world of its own, since a switch made by one tag would otherwise be
        // the starting state of the next.
        testing_support::TestWorld w;
        engine::GameObject& env1 = w->CreateGameObject("Day");
        engine::GameObject& env2 = w->CreateGameObject("Night");
        env2.SetActive(false);
        auto* sw = w->CreateGameObject("Switch").AddComponent<flow::changeenv>();
        sw->env1 = &env1;
        sw->env2 = &env2;
        w.Frames(1);
        sw->OnTriggerEnter(Body(w.world(), "Visitor", c.tag));
        // The half second is bracketed by 0.45 s and 0.55 s. For the rival the same times pass and
        // the day must stay on with the night off.
        w.RunFor(0.45);
        EXPECT_TRUE(env1.activeSelf());
        w.RunFor(0.1);
        EXPECT_EQ(env1.activeSelf(), !c.switches);
        EXPECT_EQ(env2.activeSelf(), c.switches);
    }
}

class RaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::LevelOptions o;
        // A single objective is enough: completing "Race" wins the level, which the second test
        // relies on. The tests read wins and failures from the counters in the level's outcome.
        o.objectives = {{"Race", "Win the race", 0.0f, false}};
        o.isTimeTrial = false;
        o.realGameManager = false;
        f.Build(o);
        finish = f.world()
                     .CreateGameObject("Finish", f.level().root)
                     .AddComponent<flow::RaceDestination>();
        f.Begin();
    }
    LevelFixture f;
    flow::RaceDestination* finish = nullptr;
};

TEST_F(RaceTest, EachRivalFailsTheLevelOnceAndThePlayerNothing) {
    engine::BoxCollider& player = Body(f.world(), "Walker", "Player");
    engine::BoxCollider& first = Body(f.world(), "RivalA", "Rival");
    engine::BoxCollider& second = Body(f.world(), "RivalB", "Rival");
    finish->OnTriggerEnter(player);
    EXPECT_EQ(f.level().outcome->fails, 0);
    EXPECT_TRUE(f.log().Contains("Walker"));
    finish->OnTriggerEnter(first);
    // The same rival enters again, so three rival entries must give two failures and two losing
    // sounds. A plain count of entries would give three.
    finish->OnTriggerEnter(first);
    finish->OnTriggerEnter(second);
    EXPECT_EQ(f.level().outcome->fails, 2);
    EXPECT_EQ(f.Played(LevelFixture::kLose), 2u);
}

TEST_F(RaceTest, ARivalArrivingAfterTheWinFailsNothing) {
    f.level().lm->TaskCompleted("Race");
    // This is an ASSERT because the rest means nothing unless the level is already won: the
    // rival's zero failures must come from the earlier win.
    ASSERT_EQ(f.level().outcome->successes, 1);
    finish->OnTriggerEnter(Body(f.world(), "RivalA", "Rival"));
    EXPECT_EQ(f.level().outcome->fails, 0);
    EXPECT_TRUE(f.log().Contains("RivalA"));
}

// A chain link hands over to the sibling after it; alone, it stays and does nothing.
template <class Link>
void ExpectHandsOver() {
    testing_support::TestWorld w;
    engine::GameObject& chain = w->CreateGameObject("Chain");
    engine::GameObject& lone = w->CreateGameObject("Lone");
    auto* alone = w->CreateGameObject("Only", &lone).template AddComponent<Link>();
    auto* first = w->CreateGameObject("First", &chain).template AddComponent<Link>();
    engine::GameObject& second = w->CreateGameObject("Second", &chain);
    // The sibling starts inactive, so finding it active at the end proves that the link switched
    // it on.
    second.SetActive(false);
    w.Frames(1);
    alone->ActivateNext();
    first->ActivateNext();
    // The children are counted after a frame, which gives the removal of the used link time to
    // take effect.
    w.Frames(1);
    EXPECT_EQ(lone.childCount(), 1);
    ASSERT_EQ(chain.childCount(), 1);
    // Comparing addresses shows that the child left over is the original sibling, and that the
    // link itself is the one that went.
    EXPECT_EQ(&chain.GetChild(0), &second);
    EXPECT_TRUE(second.activeSelf());
}

TEST(ChainLinkTest, ALinkHandsOverToItsNextSiblingAndALoneLinkDoesNothing) {
    ExpectHandsOver<flow::SimpleCheckpoint>();
    ExpectHandsOver<flow::ObjectiveComplete>();
}

}  // namespace
