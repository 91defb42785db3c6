// How a checkpoint hears its collider and steps the chain: acceptance and the wrong-mode
// messages, the action button, the step to the next checkpoint, and the trigger types.
// Contacts come from real physics steps: the player or the car is moved into a trigger.
#include "mission/CheckPointSystem.h"

#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/TextForm.h"
#include "engine/core/World.h"
#include "engine/kits/FollowCamera.h"
#include "tests/support/CheckpointFixture.h"
#include "tests/support/TestWorld.h"

namespace {

using mission::CheckPoint;
using mission::CheckPointSystem;
using mission::Trigger;
using mission::TriggerType;
using testing::ElementsAre;
using testing_support::Checkpoint;
using testing_support::CheckpointFixture;

// Runs a test's probe in the LateUpdate of every frame, to look inside a frame.
class FrameProbe : public engine::Behaviour {
  public:
    std::function<void()> onLate;
    void LateUpdate() override {
        // The probe is added before its callback is set, and calling an empty std::function would
        // throw.
        if (onLate) onLate();
    }
};

// Only holds the level. Each test builds it, adds its checkpoints in chain order and then begins,
// since the checkpoints bind to the level when they start.
class CheckPointTriggering : public testing::Test {
  protected:
    CheckpointFixture c;
    bool ControlsAway() const { return !c.L->playerControls->enabled(); }
    // Tells whether the button's object is switched on, which is how a checkpoint offers and
    // withdraws it.
    bool ButtonShown() { return c.ActionButton().gameObject().activeSelf(); }
};

// A checkpoint looks up the level and tags itself in its own start. CP2 is inactive and has not
// started, so it is still untagged and a search for "CP" finds the one in play.
TEST_F(CheckPointTriggering, StartBindsToTheLevelAndTagsTheActiveCheckpoint) {
    c.Build();
    Checkpoint& first = c.Add("CP1", {0, 0, 0});
    Checkpoint& second = c.Add("CP2", {10, 0, 0});
    c.Begin();
    EXPECT_EQ(first.cp->LM.Get(), c.L->lm);
    // The level manager starts first, so the animator it sets is there to copy.
    ASSERT_NE(c.L->lm->PlayerAnimator.Get(), nullptr);
    EXPECT_EQ(first.cp->PlayerAnimator.Get(), c.L->lm->PlayerAnimator.Get());
    EXPECT_EQ(first.cp->ActionTriggerButton.Get(), c.L->hud->ActionButton.Get());
    EXPECT_EQ(first.object->tag(), "CP");
    EXPECT_EQ(second.object->tag(), "Untagged");
    EXPECT_EQ(c.f.world().FindWithTag("CP"), first.object);
}

// Being in the wrong mode must leave no trace but the message: AutoAction is on, yet the chain
// stays and no collider is recorded.
TEST_F(CheckPointTriggering, WrongModeIsToldOnEnteringAndOnLeavingAndNeverActs) {
    struct Case {
        const char* what;
        Trigger trigger;
        bool byCar;
        const char* message;
    };
    const Case cases[] = {
        {"car at a Player checkpoint", Trigger::Player, true, "you need to be out of your vehicle"},
        {"walker at a Vehicle checkpoint", Trigger::Vehicle, false,
         "you need to be in the vehicle"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CheckpointFixture f;
        f.Build();
        Checkpoint& cp = f.Add("CP1", {0, 0, 0}, [&](CheckPointSystem& s) {
            s.trigger = k.trigger;
            s.AutoAction = true;
        });
        f.Add("CP2", {10, 0, 0});
        f.Begin();
        // The same enter and leave are run with the car or the walker, so the rows differ only in
        // who arrives and which mode is asked for.
        engine::GameObject& who = k.byCar ? *f.L->car : *f.L->player;
        f.Enter(who, cp);
        EXPECT_EQ(f.L->message->text, k.message);
        EXPECT_TRUE(f.L->message->gameObject().activeSelf());
        // Hidden again 2 s later.
        f.f.RunFor(1.9);
        EXPECT_TRUE(f.L->message->gameObject().activeSelf());
        f.f.RunFor(0.2);
        EXPECT_FALSE(f.L->message->gameObject().activeSelf());
        f.Leave(who);
        EXPECT_TRUE(f.L->message->gameObject().activeSelf()) << "told again on leaving";
        EXPECT_THAT(f.ActiveChain(), ElementsAre("CP1"));
        EXPECT_FALSE(cp.cp->otherTrigger);
        EXPECT_EQ(f.LogCount("In Trigger Enter with right player"), 0u);
        // The enter line is logged before the mode is judged, with the name joined on without a
        // space, as in "In Trigger EnterPlayer". The "right player" line marks acceptance and must
        // be absent.
        EXPECT_EQ(f.LogCount("In Trigger Enter" + who.name()), 1u);
    }
}

// A collider with neither tag is logged on entering but gets no message, unlike a player or car in
// the wrong mode.
TEST_F(CheckPointTriggering, OtherTagsAreIgnoredApartFromTheEnterLine) {
    c.Build();
    Checkpoint& cp = c.Add("CP1", {0, 0, 0}, [](CheckPointSystem& s) { s.AutoAction = true; });
    c.Add("CP2", {10, 0, 0});
    c.Begin();
    engine::GameObject& crate = c.f.world().CreateGameObject("Crate", c.L->root);
    // Without a collider the crate would make no contact, and the checks for silence would prove
    // nothing.
    crate.AddComponent<engine::BoxCollider>();
    crate.setTag("player");  // tags compare exactly
    c.Enter(crate, cp);
    EXPECT_EQ(c.LogCount("In Trigger EnterCrate"), 1u);
    EXPECT_FALSE(c.L->message->gameObject().activeSelf());
    EXPECT_THAT(c.ActiveChain(), ElementsAre("CP1"));
}

// Leaving must undo the offer completely, button and controls both, and coming back must offer it
// again without a second listener. Two listeners would make one press act twice.
TEST_F(CheckPointTriggering, ButtonIsOfferedWithdrawnAndReofferedAndOnePressActsOnce) {
    c.Build();
    Checkpoint& cp = c.Add("CP1", {0, 0, 0});
    c.Add("CP2", {10, 0, 0});
    // A third checkpoint is needed to see a double step: with two, the chain would end at CP2
    // either way.
    c.Add("CP3", {20, 0, 0});
    c.Begin();
    engine::GameObject& player = *c.L->player;

    c.Enter(player, cp);
    EXPECT_TRUE(ButtonShown());
    EXPECT_TRUE(ControlsAway());
    EXPECT_EQ(c.LogCount("In Trigger Enter with right playerPlayer"), 1u);

    c.Leave(player);
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(ControlsAway());
    EXPECT_THAT(c.ActiveChain(), ElementsAre("CP1"));

    c.Enter(player, cp);
    EXPECT_TRUE(ButtonShown());
    EXPECT_TRUE(ControlsAway());
    EXPECT_EQ(c.ActionButton().ListenerCount(), 1u) << "bound once for both offers";

    c.ActionButton().Press();
    EXPECT_FALSE(ButtonShown());
    // Lets the old checkpoint be removed and CP2 start. The player is not in CP2's volume, so no
    // new listener is added and the count below drops to 0.
    c.f.Frames(1);
    // One step, not two: CP2 is next, CP3 still waits.
    EXPECT_THAT(c.ActiveChain(), ElementsAre("CP2"));
    EXPECT_EQ(c.ActionButton().ListenerCount(), 0u) << "the binding went with its checkpoint";
}

// Follows one step through its frame. CP2 is switched on, LateUpdate still finds CP1, CP1 is
// removed at the frame's end, and CP2 runs its start in the frame after.
TEST_F(CheckPointTriggering, NextCheckpointIsActiveAtOnceAndTheOldOneLastsTheFrame) {
    c.Build();
    Checkpoint& first = c.Add("CP1", {0, 0, 0}, [](CheckPointSystem& s) { s.AutoAction = true; });
    Checkpoint& second = c.Add("CP2", {10, 0, 0});
    c.Begin();
    // Tells whether CP1 still exists, both from inside the frame and after it has been removed.
    engine::Ref<engine::GameObject> old = first.object;
    bool seenBoth = false;
    auto* probe = c.L->root->AddComponent<FrameProbe>();
    probe->onLate = [&] {
        // Latched, because by the time Enter returns CP1 is already gone and the overlap could not
        // be seen from outside.
        if (second.object->activeSelf() && old) seenBoth = true;
    };
    c.Enter(*c.L->player, first);
    EXPECT_TRUE(seenBoth) << "late in the step's frame the old checkpoint still exists";
    EXPECT_FALSE(old) << "removed at the end of that frame";
    EXPECT_EQ(second.object->tag(), "Untagged") << "starts with the next frame";
    c.f.Frames(1);
    EXPECT_EQ(second.object->tag(), "CP");
    // With CP1 gone, CP2 has moved up to the front of its siblings.
    EXPECT_EQ(second.object->GetSiblingIndex(), 0);
}

// With no checkpoint to step to, the old one is not removed either: it stays active and keeps its
// tag.
TEST_F(CheckPointTriggering, LastCheckpointActsButStays) {
    c.Build();
    Checkpoint& only = c.Add("CP1", {0, 0, 0}, [](CheckPointSystem& s) {
        s.AutoAction = true;
        s.PostionToCheckpoint = true;
    });
    c.Begin();
    c.Enter(*c.L->player, only);
    c.f.Frames(2);
    EXPECT_THAT(c.ActiveChain(), ElementsAre("CP1"));
    EXPECT_EQ(only.object->tag(), "CP");
}

TEST_F(CheckPointTriggering, SnapFlagsPlaceAndTurnThePlayerAndLogTheTurn) {
    c.Build();
    // 90 degrees about the vertical axis; glm builds the quaternion from Euler angles in radians.
    const glm::quat facing = glm::quat(glm::radians(glm::vec3(0, 90, 0)));
    Checkpoint& cp = c.Add("CP1", {3, 0, 4}, [](CheckPointSystem& s) {
        s.AutoAction = true;
        s.PostionToCheckpoint = true;
        s.RotationToCheckpoint = true;
    });
    cp.object->transform().setRotation(facing);
    c.Add("CP2", {10, 0, 0});
    auto* follow = c.L->playerCamera->AddComponent<engine::FollowCamera>();
    follow->target = &c.L->player->transform();
    c.Begin();
    // Stops 1.5 m short of the centre in z, outside the volume, so the next move is the one that
    // enters.
    c.MoveTo(*c.L->player, {3.5f, 0, 2.5f});
    // Inside the volume but off its centre.
    c.MoveTo(*c.L->player, {3.5f, 0, 4.5f});
    engine::Transform& t = c.L->player->transform();
    // Compared exactly, because the checkpoint's position is assigned to the player and not
    // approached. The player had come in half a metre off in both x and z.
    EXPECT_EQ(t.position(), glm::vec3(3, 0, 4));
    // The dot product of two unit quaternions is 1 when they are equal, and this comparison allows
    // for rounding.
    EXPECT_NEAR(glm::dot(t.rotation(), facing), 1.0f, 1e-6f);
    // The follow camera is put behind the turned player, so forward walks the way it faces.
    c.f.Frames(1);
    EXPECT_NEAR(follow->yaw(), 90.0f, 1e-3f);
    const std::string line = "rotated" + engine::ToText(facing) + "   " + engine::ToText(facing);
    EXPECT_EQ(c.LogCount(line), 1u) << line;
    // Fixes the text form itself: x, y, z, w with five decimals, where 0.70711 is the sine and
    // cosine of 45 degrees, half the turn. The log line above is built with the same function and
    // could not show a change in it.
    EXPECT_EQ(engine::ToText(facing), "(0.00000, 0.70711, 0.00000, 0.70711)");
}

// Entering an Exit checkpoint leaves the chain alone even with AutoAction on; the step comes with
// the leaving.
TEST_F(CheckPointTriggering, ExitTypeActsOnLeaving) {
    c.Build();
    Checkpoint& cp = c.Add("CP1", {0, 0, 0}, [](CheckPointSystem& s) {
        s.AutoAction = true;
        s.triggerType = TriggerType::Exit;
    });
    c.Add("CP2", {10, 0, 0});
    c.Begin();
    c.Enter(*c.L->player, cp);
    EXPECT_THAT(c.ActiveChain(), ElementsAre("CP1"));
    c.Leave(*c.L->player);
    EXPECT_THAT(c.ActiveChain(), ElementsAre("CP2"));
}

// Staying records the collider and repeats the wrong-mode message, but neither steps the chain nor
// offers the button, even with AutoAction set.
TEST_F(CheckPointTriggering, StayTypeOnlyChecksAtEachStep) {
    c.Build();
    Checkpoint& cp = c.Add("CP1", {0, 0, 0}, [](CheckPointSystem& s) {
        s.AutoAction = true;
        s.triggerType = TriggerType::Stay;
    });
    c.Add("CP2", {10, 0, 0});
    c.Begin();
    c.Enter(*c.L->player, cp);
    EXPECT_FALSE(cp.cp->otherTrigger) << "the first step of overlap is an enter, not a stay";
    c.f.Frames(1);
    EXPECT_EQ(cp.cp->otherTrigger.Get(), c.playerBody);
    c.f.Frames(20);
    EXPECT_THAT(c.ActiveChain(), ElementsAre("CP1")) << "a Stay checkpoint never acts";
    EXPECT_FALSE(ButtonShown());

    // The car staying in a Player zone is told at every step.
    c.Leave(*c.L->player);
    c.Enter(*c.L->car, cp);
    for (int step = 0; step < 3; ++step) {
        // Cleared before each step, so finding the text again means it was written in that step
        // and not left from an earlier one.
        c.L->message->text.clear();
        c.f.Frames(1);
        EXPECT_EQ(c.L->message->text, "you need to be out of your vehicle") << step;
    }
    // Still the player's body, although the player has left: neither the leaving nor the rejected
    // car changes what was recorded.
    EXPECT_EQ(cp.cp->otherTrigger.Get(), c.playerBody) << "a rejected collider is not recorded";
}

TEST_F(CheckPointTriggering, LevelWithoutLevelManagerTagLogsAndTheChainStands) {
    c.Build();
    // The tag has to go before Begin, because checkpoints look for the level manager when they
    // start. The manager itself still exists and runs.
    c.L->lm->gameObject().setTag("Untagged");
    Checkpoint& cp = c.Add("CP1", {0, 0, 0}, [](CheckPointSystem& s) { s.AutoAction = true; });
    c.Add("CP2", {10, 0, 0});
    c.Begin();
    EXPECT_TRUE(c.f.log().Contains("NullReferenceException")) << "logged at start";
    c.Enter(*c.L->player, cp);
    EXPECT_THAT(c.ActiveChain(), ElementsAre("CP1"));
}

}  // namespace

namespace {

// Scenes name the fields as designers see them, odd spellings included; runtime fields
// are refused in a file.
TEST(CheckPointSceneFields, AuthoredFieldsLoadByNameAndRuntimeOnesAreRefused) {
    testing_support::TestWorld w;
    // Fields are matched by exact name and case, so "Objects" and "objects" are two separate
    // lists. Enum values are given by name, and object references by object name or null.
    const std::string scene = R"({"objects": [{"name": "CP", "components": [
        {"type": "mission::CheckPointSystem", "fields": {
            "trigger": "Vehicle", "triggerType": "Exit", "checkPointType": "waiting",
            "AutoAction": true, "ObjectiveName": "Cook", "objectiveTaskType": "CallAFunction",
            "PostionToCheckpoint": true, "RotationToCheckpoint": true,
            "BeforeActionObject": null, "AfterActionObject": null, "ActionDelay": 1,
            "ActionParticle": "sparkle", "ActionAnimationName": "PickUp",
            "ObjectiveCompletionDelay": 2, "MinimapMarker": null, "waittime": 4,
            "activateearly": true, "dialogueinput": null, "usetimer": true, "dialoguetime": 5,
            "Objects": [{"gameObject": "CP", "state": true}], "funcionname": "changescene",
            "objects": ["CP"], "animationname": "Wave", "timebeforeanim": 1,
            "timeafteranim": 3, "waittimeval": 2.5}}]}]})";
    // An empty result means the scene loaded without complaint.
    EXPECT_TRUE(w.TryLoadSceneJson("fields", scene).empty());
    for (const char* runtime : {"LM", "ActionTriggerButton", "PlayerAnimator", "otherTrigger"}) {
        SCOPED_TRACE(runtime);
        // Each scene names a single runtime field, so a refusal can be laid to that field. Null is
        // not the cause, since the scene above loads with null in fields such as "MinimapMarker".
        const std::string bad = R"({"objects": [{"name": "CP", "components": [
            {"type": "mission::CheckPointSystem", "fields": {")" +
                                std::string(runtime) + R"(": null}}]}]})";
        EXPECT_FALSE(w.TryLoadSceneJson("bad", bad).empty());
    }
}

}  // namespace
