/*
 * Checks how a player on foot gets into a car: a look ray finds the car and offers a button, and
 * either that button or a key seats the player. The button goes through the screen fader and seats
 * the player once the screen is covered, while the key and a direct startSitIn call seat at once.
 * Tests that change the level's parts do so between Build and Begin, so that the component starts
 * with the changes in place; the others use Start. After the player is moved or turned, a frame
 * has to run before the ray's result is checked.
 */
#include "mission/PlayerCarEntry.h"

#include <gtest/gtest.h>

#include "engine/kits/vehicle/VehicleSettings.h"
#include "tests/mission/CarRig.h"

namespace car_tests {
namespace {

class PlayerCarEntryTest : public ::testing::Test, public CarRig {};

// Follows one press along the clock: cover from 0 to 1 s, seating at 1 s, reveal from 1 to 3 s.
TEST_F(PlayerCarEntryTest, TheSitInButtonCoversOverASecondSeatsThePlayerThenRevealsOverTwo) {
    Level& L = Start();
    LookAtCarFrom({-2.5f, 0, 0});
    f.Frames(1);
    ASSERT_TRUE(L.sitIn->gameObject().activeSelf());
    L.playerControls->setEnabled(true);
    ASSERT_EQ(L.sceneFader->coverage(), 0.0f);

    Press(*L.sitIn);
    const double pressed = f.Now();
    // The controls go off with the press itself, so the player cannot walk away from the car while
    // the screen covers.
    EXPECT_FALSE(L.playerControls->enabled());
    EXPECT_TRUE(f.log().Contains("GameManager"));
    f.RunFor(0.5);
    EXPECT_NEAR(L.sceneFader->coverage(), 0.5f, 0.03f);
    EXPECT_FALSE(Seated());
    // Runs up to 0.98 s after the press, whatever time the checks above have used, so that the
    // single frame below lands on 1.0 s and pins the seating to that frame.
    f.RunFor(pressed + 0.98 - f.Now());
    EXPECT_FALSE(Seated());
    EXPECT_EQ(L.lm->PlayerCurrentState, PlayerState::onFoot);

    f.Frames(1);
    EXPECT_NEAR(f.Now() - pressed, 1.0, 1e-9);
    EXPECT_TRUE(Seated());
    EXPECT_EQ(L.player->transform().localPosition, glm::vec3(0.0f));
    EXPECT_EQ(L.lm->PlayerCurrentState, PlayerState::onRide);
    EXPECT_TRUE(L.vehicleCanvas->enabled());
    // Getting in completes an objective, so the level's count, the next objective's name and the
    // task sound all change in the seating frame.
    EXPECT_EQ(L.lm->ObjectiveCompleted, 1);
    EXPECT_EQ(L.lm->ObjectiveName, "GetOutofCar");
    EXPECT_EQ(f.Played(LevelFixture::kTask), 1u);
    EXPECT_FALSE(L.sitIn->gameObject().activeSelf());
    EXPECT_FALSE(L.tpsCamera->activeSelf());
    EXPECT_NEAR(L.sceneFader->coverage(), 1.0f, 0.03f);

    // Half of the two-second reveal has passed, hence 0.5; the next run adds the other second and
    // one 0.02 s frame of slack.
    f.RunFor(1.0);
    EXPECT_NEAR(L.sceneFader->coverage(), 0.5f, 0.03f);
    f.RunFor(1.02);
    EXPECT_EQ(L.sceneFader->coverage(), 0.0f);
}

// With the near side of the box at x = -1, standing at -2.95 leaves 1.95 to the car, within the
// reach of 2, and -3.1 leaves 2.1, beyond it. The box ends 0.75 above its centre, so a
// third-person ray at 1.0 passes over the roof and one at 0.5 hits.
TEST_F(PlayerCarEntryTest, TheLookRayOffersTheButtonOnlyForACarWithinReachAtItsHeight) {
    using Type = mission::PlayerCarEntry::PlayerType;
    struct Case {
        const char* what;
        glm::vec3 from;
        bool facing;
        Type type;
        float rayHeight;
        bool shown;
    };
    // The car's box is 2 wide and 1.5 high about its centre; reach is 2.
    for (const Case& c : {
             Case{"first person in reach", {-2.5f, 0, 0}, true, Type::FirstPerson, 1.0f, true},
             Case{"just in reach", {-2.95f, 0, 0}, true, Type::FirstPerson, 1.0f, true},
             Case{"out of reach", {-3.1f, 0, 0}, true, Type::FirstPerson, 1.0f, false},
             Case{"looking away", {-2.5f, 0, 0}, false, Type::FirstPerson, 1.0f, false},
             Case{
                 "third person over the roof", {-2.5f, 0, 0}, true, Type::ThirdPerson, 1.0f, false},
             Case{"third person at the door", {-2.5f, 0, 0}, true, Type::ThirdPerson, 0.5f, true},
             Case{"first person ignores the height",
                  {-2.5f, 0, 0},
                  true,
                  Type::FirstPerson,
                  5.0f,
                  true},
         }) {
        SCOPED_TRACE(c.what);
        // A fresh level for each case keeps the button and the last hit of one case from leaking
        // into the next.
        LevelFixture level;
        Level& L = level.Build(CarLevel());
        L.playerEntry->playerType = c.type;
        L.playerEntry->rayHeight = c.rayHeight;
        level.Begin();
        engine::Transform& t = L.player->transform();
        t.setPosition(c.from);
        t.LookAt(c.facing ? glm::vec3(0, 0, 0) : glm::vec3(-10, 0, 0));
        level.Frames(1);
        EXPECT_EQ(L.sitIn->gameObject().activeSelf(), c.shown);
        // The button and the remembered hit must agree, because the key works from what the ray
        // found.
        EXPECT_EQ(L.playerEntry->lastHit.Get() != nullptr, c.shown);
        // Looking away again withdraws the offer.
        t.LookAt(glm::vec3(-10, 0, 0));
        level.Frames(1);
        EXPECT_FALSE(L.sitIn->gameObject().activeSelf());
        EXPECT_EQ(L.playerEntry->lastHit.Get(), nullptr);
    }
}

// The door's outer face is at x = -1.3 and the body's side at -1, so from -2.9 the ray meets the
// door first. The hit is the door's own object, and entering still has to find the car it belongs
// to.
TEST_F(PlayerCarEntryTest, TheRayFindsTheCarFromAnyOfItsParts) {
    Level& L = Build();
    engine::GameObject& door = L.carBodyChild->world().CreateGameObject("Door", L.carBodyChild);
    door.transform().localPosition = {-1.2f, 0, 0};
    door.AddComponent<engine::BoxCollider>()->size = {0.2f, 1.0f, 1.0f};
    Begin();
    LookAtCarFrom({-2.9f, 0, 0});
    f.Frames(1);
    ASSERT_NE(L.playerEntry->lastHit.Get(), nullptr);
    EXPECT_EQ(&L.playerEntry->lastHit->gameObject(), &door);
    EXPECT_TRUE(L.sitIn->gameObject().activeSelf());
    PressKey();
    EXPECT_TRUE(Seated());
}

// The first key press comes with no car in view and must do nothing; the second follows a frame in
// which the ray has hit.
TEST_F(PlayerCarEntryTest, TheKeyEntersAtOnceWithoutAFadeAndOnlyWhileLookingAtACar) {
    Level& L = Start();
    PressKey();
    EXPECT_FALSE(Seated());

    LookAtCarFrom({-2.5f, 0, 0});
    f.Frames(1);
    PressKey();
    EXPECT_TRUE(Seated());
    EXPECT_EQ(L.lm->PlayerCurrentState, PlayerState::onRide);
    EXPECT_EQ(L.sceneFader->coverage(), 0.0f);
    EXPECT_FALSE(L.sceneFader->busy());
    EXPECT_EQ(L.carEntry->player.Get(), L.player);
}

// The setting is written as a lower-case "e" and matches the key "E", while "F" no longer enters.
TEST_F(PlayerCarEntryTest, TheKeyComesFromTheKitsSettings) {
    Level& L = Build();
    auto* settings = L.root->world()
                         .CreateGameObject("VehicleSettings", L.root)
                         .AddComponent<engine::VehicleSettings>();
    settings->enterExitKey = "e";
    Begin();
    LookAtCarFrom({-2.5f, 0, 0});
    f.Frames(1);
    PressKey("F");
    EXPECT_FALSE(Seated());
    PressKey("E");
    EXPECT_TRUE(Seated());
}

TEST_F(PlayerCarEntryTest, WithoutASitInButtonItSaysSoAndTheKeyStillEnters) {
    Level& L = Build();
    // Only the HUD's reference is cleared. The button object still exists, which lets the test
    // check that it stays hidden.
    L.hud->SitInCar = nullptr;
    Begin();
    EXPECT_EQ(f.log().Count("no button"), 1u);
    LookAtCarFrom({-2.5f, 0, 0});
    f.Frames(1);
    EXPECT_FALSE(L.sitIn->gameObject().activeSelf());
    PressKey();
    EXPECT_TRUE(Seated());
}

TEST_F(PlayerCarEntryTest, ThePressWithNoCarInViewDoesNothing) {
    Level& L = Start();
    L.playerControls->setEnabled(true);
    // A button the scene left showing, pressed while the player looks at nothing.
    L.sitIn->gameObject().SetActive(true);
    L.sitIn->Press();
    // Longer than the one-second cover, so a seating that was merely delayed would show up here.
    f.RunFor(1.5);
    EXPECT_FALSE(Seated());
    EXPECT_TRUE(L.playerControls->enabled());
    EXPECT_FALSE(L.sceneFader->busy());
    EXPECT_EQ(L.sceneFader->coverage(), 0.0f);
}

TEST_F(PlayerCarEntryTest, TheOnFootCameraIsActiveExactlyWhileTheComponentIsEnabled) {
    Level& L = Start();
    EXPECT_TRUE(L.tpsCamera->activeSelf());
    L.playerEntry->setEnabled(false);
    EXPECT_FALSE(L.tpsCamera->activeSelf());
    L.playerEntry->setEnabled(true);
    EXPECT_TRUE(L.tpsCamera->activeSelf());
    // Seated, the player is off and the camera with it; out again, it comes back.
    Seat();
    EXPECT_FALSE(L.tpsCamera->activeSelf());
    // Getting out is not checked at once: the run of a second and one frame gives the exit time to
    // finish before the camera is expected back.
    L.carEntry->GetOutofCar();
    f.RunFor(1.02);
    EXPECT_TRUE(L.tpsCamera->activeSelf());
}

TEST_F(PlayerCarEntryTest, StartTurnsTheDrivingCameraOffAndFindsTheGameManagerAndThePlayer) {
    Level& L = Build();
    // Switched on before the level begins, since otherwise the check could pass without Start
    // doing anything.
    L.carCamera->SetActive(true);
    Begin();
    EXPECT_FALSE(L.carCamera->activeSelf());
    EXPECT_EQ(L.playerEntry->gameManager.Get(), L.outcome);
    // The player object itself, not the level root above it.
    EXPECT_EQ(L.playerEntry->rootOfPlayer.Get(), L.player);
    EXPECT_EQ(L.playerEntry->SitInCar.Get(), L.sitIn);
}

TEST_F(PlayerCarEntryTest, TheRootOfPlayerIsTheTopmostPlayerTaggedObject) {
    // The component on a part of the player (its head), the whole player tagged "Player".
    LevelOptions o = CarLevel();
    o.playerCarEntry = false;
    Level& L = Build(o);
    engine::GameObject& head = L.player->world().CreateGameObject("Head", L.player);
    auto* entry = head.AddComponent<mission::PlayerCarEntry>();
    Begin();
    EXPECT_EQ(entry->rootOfPlayer.Get(), L.player);
    // A direct call needs neither a look at the car nor a key, and it seats the whole player
    // although the component sits on the head.
    entry->startSitIn(L.car->transform());
    EXPECT_TRUE(Seated());
}

// Tries both ways in, first by direct request and then by ray and key. A car without the entry
// component must not be offered, and the refusal must leave neither a missing-receiver message nor
// an exception in the log.
TEST_F(PlayerCarEntryTest, RequestsToSomethingThatIsNoCarAreIgnoredQuietly) {
    LevelOptions o = CarLevel();
    o.carEntryExit = false;
    Level& L = Start(o);
    // An object without the kit's controller, and a car without the entry component.
    L.playerEntry->startSitIn(L.playerCamera->transform());
    L.playerEntry->startSitIn(L.car->transform());
    LookAtCarFrom({-2.5f, 0, 0});
    f.Frames(1);
    EXPECT_FALSE(L.sitIn->gameObject().activeSelf());
    PressKey();
    EXPECT_FALSE(L.player->parent() == L.car);
    EXPECT_FALSE(f.log().Contains("has no receiver"));
    EXPECT_FALSE(f.log().Contains("Exception"));
}

}  // namespace
}  // namespace car_tests
