// The teleporter: the player is moved half-way through a covering fade, the environments
// swap, the chain goes on and the screen clears; the car and a second entry are ignored.
#include "flow/Transponder.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "tests/support/LevelFixture.h"

namespace {

using testing_support::LevelFixture;

// The setup is kept apart from the gtest fixture so that a test can build a fresh level in each
// pass of a loop. The fixture below inherits it for tests that need one level.
struct TeleportRig {
    void Make(bool oldOn, bool newOn) {
        f.Build({});
        engine::World& w = f.world();
        engine::GameObject* root = f.level().root;
        oldEnv = &w.CreateGameObject("Town", root);
        newEnv = &w.CreateGameObject("Beach", root);
        oldEnv->SetActive(oldOn);
        newEnv->SetActive(newOn);
        target = &w.CreateGameObject("Arrival", root);
        // The arrival has its own place and a quarter turn about the vertical axis, so the
        // position and rotation checks can each tell a moved player from an unmoved one.
        target->transform().setPosition({40, 0, 12});
        target->transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        chain = &w.CreateGameObject("Chain", root);
        engine::GameObject& link = w.CreateGameObject("Teleporter", chain);
        pad = link.AddComponent<flow::Transponder>();
        pad->TargetLocation = &target->transform();
        pad->OldEnv = oldEnv;
        pad->NewEnv = newEnv;
        // Next has to be created after the teleporter under the same parent, because the chain
        // goes on to the following sibling. It starts inactive to make the handover visible.
        next = &w.CreateGameObject("Next", chain);
        next->SetActive(false);
        playerBody = f.level().player->AddComponent<engine::BoxCollider>();
        f.Begin();
        // Past the level start's own fades.
        f.RunFor(3.0);
    }
    engine::SquaredScreenFader& Fader() { return *f.level().sceneFader; }

    LevelFixture f;
    engine::GameObject *oldEnv = nullptr, *newEnv = nullptr, *target = nullptr, *chain = nullptr,
                       *next = nullptr;
    flow::Transponder* pad = nullptr;
    engine::BoxCollider* playerBody = nullptr;
};

class TransponderTest : public ::testing::Test, public TeleportRig {};

TEST_F(TransponderTest, MovesThePlayerUnderTheCoverSwapsAndHandsOverThenReveals) {
    Make(true, false);
    // The rig never sets this field, so the pad must have found the level's manager by itself.
    ASSERT_EQ(pad->LM.Get(), f.level().lm);
    ASSERT_FLOAT_EQ(Fader().coverage(), 0.0f);
    pad->OnTriggerEnter(*playerBody);
    // The move is due at 0.5 s, and the checks sit at 0.48 s and 0.52 s. Position and swap are
    // tested on both sides, so they must happen together.
    f.RunFor(0.48);
    EXPECT_NE(f.level().player->transform().position(), target->transform().position());
    EXPECT_TRUE(oldEnv->activeSelf());
    f.RunFor(0.04);
    // Half-way through the covering fade.
    EXPECT_GT(Fader().coverage(), 0.4f);
    EXPECT_EQ(f.level().player->transform().position(), target->transform().position());
    EXPECT_EQ(f.level().player->transform().rotation(), target->transform().rotation());
    EXPECT_FALSE(oldEnv->activeSelf());
    EXPECT_TRUE(newEnv->activeSelf());
    f.RunFor(0.5);
    EXPECT_TRUE(next->activeSelf());
    // Covered still (the fade began with the next frame), the clearing fade queued after.
    EXPECT_GT(Fader().coverage(), 0.9f);
    // This brings the total to about 2.07 s: one second to cover, one to clear, and a little for
    // the frames on which the fades begin.
    f.RunFor(1.05);
    EXPECT_FLOAT_EQ(Fader().coverage(), 0.0f);
    ASSERT_EQ(chain->childCount(), 1);
    EXPECT_EQ(&chain->GetChild(0), next);
}

TEST(TransponderEnvTest, BothEnvironmentsOnOrBothOffMoveThePlayerAndSwapNothing) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "both on" : "both off");
        TeleportRig r;
        r.Make(on, on);
        r.pad->OnTriggerEnter(*r.playerBody);
        // This is well past the half-second move, so an environment swap would have shown by now.
        r.f.RunFor(1.1);
        EXPECT_EQ(r.f.level().player->transform().position(), r.target->transform().position());
        EXPECT_EQ(r.oldEnv->activeSelf(), on);
        EXPECT_EQ(r.newEnv->activeSelf(), on);
    }
}

TEST_F(TransponderTest, TheCarAndASecondEntryDuringTheTeleportAreIgnored) {
    Make(true, false);
    engine::GameObject& car = f.world().CreateGameObject("Car");
    car.setTag("PlayerVehicle");
    pad->OnTriggerEnter(*car.AddComponent<engine::BoxCollider>());
    // As long as the wait that suffices for the player in the test above, so an accepted car would
    // have swapped the environments and activated the next link.
    f.RunFor(1.1);
    EXPECT_TRUE(oldEnv->activeSelf());
    EXPECT_FALSE(next->activeSelf());

    pad->OnTriggerEnter(*playerBody);
    f.RunFor(0.3);
    // This entry comes at 0.3 s, before the move at 0.5 s. If it started a second teleport,
    // another swap would follow at about 0.8 s and bring the old environment back, well within the
    // 1.8 s run.
    pad->OnTriggerEnter(*playerBody);
    f.RunFor(1.5);
    // One swap only: the new environment stays around the player.
    EXPECT_FALSE(oldEnv->activeSelf());
    EXPECT_TRUE(newEnv->activeSelf());
    EXPECT_EQ(chain->childCount(), 1);
}

TEST_F(TransponderTest, APlayerRemovedUnderTheCoverEndsTheTeleportQuietly) {
    Make(true, false);
    pad->OnTriggerEnter(*playerBody);
    f.RunFor(0.2);
    // The player goes at 0.2 s, before the move is due. The teleport must stop there without
    // swapping, so the old environment stays on.
    f.world().Destroy(*f.level().player);
    f.RunFor(1.5);
    EXPECT_TRUE(oldEnv->activeSelf());
    EXPECT_EQ(f.log().Count("Exception"), 0u);
}

}  // namespace
