/*
 * Drives one car through getting in, leaving by the button, which covers the screen and puts the
 * player out a second later, and leaving by the key, which does so at once. A test builds a level
 * through CarRig, alters it between Build() and Begin() where the car must find the change at
 * start, then seats the player and steps game time. Single scenarios use the rig the fixture
 * inherits; tables of cases make a fresh rig per case, so no seat, speed or objective carries
 * over. Seated() reads the player's parent and active flag, while the other checks read the car's
 * entry, the level manager and the cameras.
 */
#include "mission/CarEntryExit.h"

#include <gtest/gtest.h>

#include "engine/kits/vehicle/VehicleSettings.h"
#include "tests/mission/CarRig.h"

namespace car_tests {
namespace {

class CarEntryExitTest : public ::testing::Test, public CarRig {};

// Measures along the car's own -x, so the point turns with the car: at (2, 0, -1) with a 90 degree
// heading, `by` = 1.5 gives (2, 0, 0.5).
glm::vec3 Left(const engine::Transform& car, float by) {
    return car.position() + car.rotation() * glm::vec3(-by, 0, 0);
}

// Compares by component with an absolute tolerance, because positions that went through a rotation
// carry rounding and would fail an exact match. A failure is reported at these lines, so a caller
// that loops over cases needs SCOPED_TRACE to tell them apart.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(CarEntryExitTest, GettingInHandsOverCamerasControlsAndHud) {
    LevelOptions o = CarLevel();
    o.dashboard = true;
    Level& L = Start(o);
    EXPECT_FALSE(L.carController->canControl);
    // The cursor is locked first; otherwise finding it free after seating would prove nothing.
    f.platform().SetCursorLocked(true);
    Seat();
    EXPECT_TRUE(Seated());
    EXPECT_FALSE(f.platform().cursorLocked());
    EXPECT_TRUE(L.carEntry->isPlayerIn);
    EXPECT_TRUE(L.carEntry->opened);
    EXPECT_TRUE(L.carCamera->activeSelf());
    EXPECT_EQ(L.vehicleCamera->playerCar.Get(), &L.car->transform());
    EXPECT_EQ(L.vehicleCamera->cameraSwitchCount, 11);
    EXPECT_FALSE(L.carBodyChild->activeSelf());
    EXPECT_TRUE(L.driver->activeSelf());
    EXPECT_TRUE(L.carController->canControl);
    EXPECT_TRUE(L.carController->engineRunning);
    EXPECT_TRUE(L.vehicleCanvas->enabled());
    EXPECT_EQ(L.nav->PlayerCamera.Get(), L.carCamera->GetComponent<engine::Camera>());
    EXPECT_EQ(L.nav->PlayerController.Get(), &L.carCamera->transform());
    EXPECT_TRUE(L.dashboard->gameObject().activeSelf());
    EXPECT_EQ(L.dashboard->vehicle.Get(), L.carController);
    // Getting in reports the first of CarLevel()'s three objectives, which makes the second one
    // current.
    EXPECT_EQ(L.lm->PlayerCurrentState, PlayerState::onRide);
    EXPECT_EQ(L.lm->ObjectiveName, "GetOutofCar");
}

TEST_F(CarEntryExitTest, TheGetOutButtonReportsAtOnceAndPutsThePlayerOutUprightASecondLater) {
    Level& L = Build();
    // A car standing askew: heading 30 degrees, nose up and leaning.
    const glm::quat askew = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)) *
                            glm::angleAxis(glm::radians(8.0f), glm::vec3(1, 0, 0)) *
                            glm::angleAxis(glm::radians(-6.0f), glm::vec3(0, 0, 1));
    // The lean about z leaves the forward axis alone and the pitch moves it only vertically, so
    // its heading laid flat stays exactly 30 degrees, the value expected of the player at the end.
    L.car->transform().SetPositionAndRotation({3, 0.5f, 2}, askew);
    Begin();
    Seat();
    f.Frames(1);
    ASSERT_TRUE(L.getOut->gameObject().activeSelf());
    // Switched off by hand so that finding the controls enabled after the press shows that the
    // press did it.
    L.playerControls->setEnabled(false);

    Press(*L.getOut);
    // Press() has already run the frame that delivers the click, so this is the moment it was
    // handled, and the one-second delay counts from here.
    const double pressed = f.Now();
    EXPECT_EQ(L.lm->PlayerCurrentState, PlayerState::onFoot);
    EXPECT_EQ(L.lm->ObjectiveCompleted, 2);
    EXPECT_EQ(L.lm->ObjectiveName, "Drive");
    EXPECT_FALSE(L.vehicleCanvas->enabled());
    EXPECT_TRUE(L.playerControls->enabled());
    EXPECT_EQ(L.nav->PlayerCamera.Get(), L.playerCamera->GetComponent<engine::Camera>());
    EXPECT_EQ(L.nav->PlayerController.Get(), &L.playerCamera->transform());
    EXPECT_TRUE(L.carBodyChild->activeSelf());
    EXPECT_FALSE(L.carEntry->opened);
    // The press already restores the controls, carBodyChild and nav's camera, but the player stays
    // in the seat until the cover is complete.
    EXPECT_TRUE(Seated());
    f.Frames(1);
    EXPECT_FALSE(L.getOut->gameObject().activeSelf());
    f.RunFor(0.5);
    // One frame of 0.02 s plus 0.5 s have passed, so a cover that takes a second stands at about
    // 0.52, inside the tolerance.
    EXPECT_NEAR(L.sceneFader->coverage(), 0.5f, 0.03f);

    // RunFor() takes a duration, so the time left to an absolute target is worked out from Now().
    // At 0.98 s the delay has one frame to go: still seated here, out after the next frame.
    f.RunFor(pressed + 0.98 - f.Now());
    EXPECT_TRUE(Seated());
    f.Frames(1);
    EXPECT_NEAR(f.Now() - pressed, 1.0, 1e-9);
    EXPECT_FALSE(L.carEntry->isPlayerIn);
    EXPECT_TRUE(L.player->activeSelf());
    // Back where it hung before, not at the scene's root.
    EXPECT_EQ(L.player->parent(), L.root);
    ExpectNear(L.player->transform().position(), L.carEntry->getOutPosition->position());
    // The player takes over the heading alone. Copying the whole rotation of the spot, which tilts
    // with the car, would leave the player leaning.
    ExpectNear(L.player->transform().up(), {0, 1, 0});
    EXPECT_NEAR(HeadingOf(L.player->transform().rotation()), 30.0f, 1e-3f);
    EXPECT_FALSE(L.carCamera->activeSelf());
    EXPECT_TRUE(L.tpsCamera->activeSelf());
    EXPECT_FALSE(L.driver->activeSelf());
    EXPECT_FALSE(L.carController->canControl);
    EXPECT_FALSE(L.carController->engineRunning);
    // The reveal, queued behind the cover, ends 3 s after the press.
    f.RunFor(pressed + 3.02 - f.Now());
    EXPECT_EQ(L.sceneFader->coverage(), 0.0f);
}

TEST_F(CarEntryExitTest, TheGetOutButtonShowsAndActsOnlyBelowATenthOfAUnitPerSecond) {
    struct Case {
        float speed;
        bool slowEnough;
    };
    // The limit is exclusive: 0.099 still lets the player out, exactly 0.1 does not.
    for (const Case& c : {Case{0.0f, true}, Case{0.05f, true}, Case{0.099f, true},
                          Case{0.1f, false}, Case{0.2f, false}, Case{0.3f, false}}) {
        SCOPED_TRACE(c.speed);
        CarRig t;
        Level& L = t.Start();
        t.Seat();
        // The velocity is set again in each fixed step, so the car cannot slow below the limit
        // during the second that follows.
        t.HoldSpeed({0, 0, c.speed});
        EXPECT_EQ(L.getOut->gameObject().activeSelf(), c.slowEnough);
        // Called directly, since the button is hidden at the higher speeds; the method has to
        // refuse by its own speed check and not rely on the hidden button.
        L.carEntry->GetOutofCar();
        EXPECT_EQ(L.lm->PlayerCurrentState,
                  c.slowEnough ? PlayerState::onFoot : PlayerState::onRide);
        EXPECT_EQ(L.carEntry->opened, !c.slowEnough);
        // A frame more than the one-second delay, so an accepted exit is complete and a refused
        // one would have shown itself.
        t.f.RunFor(1.02);
        EXPECT_EQ(L.carEntry->isPlayerIn, !c.slowEnough);
    }
}

TEST_F(CarEntryExitTest, TheGetOutButtonDoesNothingDuringTheCoolDown) {
    Level& L = Start();
    // Seat() would run past the cool-down, so the player is seated directly here.
    L.playerEntry->startSitIn(L.car->transform());
    f.RunFor(0.5);
    EXPECT_TRUE(L.carEntry->temp);
    L.carEntry->GetOutofCar();
    // Two seconds after seating the cool-down is long over and the player is still in: a refused
    // call is dropped, not kept for later.
    f.RunFor(1.5);
    EXPECT_TRUE(Seated());
    EXPECT_EQ(L.lm->PlayerCurrentState, PlayerState::onRide);
    EXPECT_FALSE(L.carEntry->temp);
}

TEST_F(CarEntryExitTest, TheKeyPutsThePlayerOutAtOnceBelowHalfAUnitPerSecondAndReportsNothing) {
    struct Case {
        float speed;
        bool out;
    };
    // The key's limit is 0.5, again exclusive. At 0.3 and 0.49 the button is already hidden while
    // the key still works.
    for (const Case& c : {Case{0.0f, true}, Case{0.3f, true}, Case{0.49f, true}, Case{0.5f, false},
                          Case{0.8f, false}}) {
        SCOPED_TRACE(c.speed);
        CarRig t;
        Level& L = t.Start();
        t.Seat();
        // The car faces +z, so this motion is sideways. Refusing it at 0.5 shows that the speed is
        // not taken from the forward direction alone.
        t.HoldSpeed({c.speed, 0, 0});
        EXPECT_EQ(L.getOut->gameObject().activeSelf(), c.speed < 0.1f);
        t.PressKey();
        EXPECT_EQ(L.carEntry->isPlayerIn, !c.out);
        EXPECT_EQ(L.carEntry->opened, !c.out);
        EXPECT_FALSE(L.carEntry->temp);
        EXPECT_EQ(L.player->activeSelf(), c.out);
        if (c.out)
            ExpectNear(L.player->transform().position(), L.carEntry->getOutPosition->position());
        // Neither path reports: the state stays onRide and the objective stays current.
        EXPECT_EQ(L.lm->PlayerCurrentState, PlayerState::onRide);
        EXPECT_EQ(L.lm->ObjectiveName, "GetOutofCar");
        // The single completion comes from getting in.
        EXPECT_EQ(L.lm->ObjectiveCompleted, 1);
        t.f.Frames(1);
        EXPECT_FALSE(L.getOut->gameObject().activeSelf());
    }
}

TEST_F(CarEntryExitTest, TheKeyDoesNotPutThePlayerOutDuringTheCoolDown) {
    Level& L = Start();
    L.playerEntry->startSitIn(L.car->transform());
    f.Frames(5);
    PressKey();
    EXPECT_TRUE(Seated());
    // By now about 1.12 s have passed since seating. The second press succeeding shows that the
    // first was refused by the cool-down and not lost for another reason.
    f.RunFor(1.0);
    PressKey();
    EXPECT_FALSE(Seated());
}

TEST_F(CarEntryExitTest, WithoutAGetOutPositionThePlayerLeavesOneAndAHalfUnitsToTheCarsLeft) {
    struct Case {
        const char* what;
        bool authored;
    };
    for (const Case& c : {Case{"made by the car", false}, Case{"authored", true}}) {
        SCOPED_TRACE(c.what);
        CarRig t;
        Level& L = t.Build();
        L.car->transform().SetPositionAndRotation(
            {2, 0, -1}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        engine::Transform* spot = nullptr;
        if (c.authored) {
            spot = &L.root->world().CreateGameObject("Kerb", L.root).transform();
            spot->setPosition({7, 0, 7});
            // Set before Begin(), because the car makes its own spot at start if it has none.
            L.carEntry->getOutPosition = spot;
        }
        t.Begin();
        engine::GameObject* made = L.car->Find("Get Out Position");
        EXPECT_EQ(made != nullptr, !c.authored);
        if (made) {
            EXPECT_EQ(made->transform().localPosition, glm::vec3(-1.5f, 0, 0));
            EXPECT_EQ(L.carEntry->getOutPosition.Get(), &made->transform());
        }
        t.Seat();
        L.carEntry->GetOutofCar();
        t.f.RunFor(1.02);
        ASSERT_TRUE(L.player->activeSelf());
        // The car's own -x, turned with the car: +z in the world here.
        ExpectNear(L.player->transform().position(),
                   c.authored ? glm::vec3(7, 0, 7) : glm::vec3(2, 0, 0.5f));
        // Worked out from the car as it stands after the exit, so it also shows that the car has
        // not moved or turned, which the fixed numbers above depend on.
        ExpectNear(Left(L.car->transform(), 1.5f), {2, 0, 0.5f});
    }
}

TEST_F(CarEntryExitTest, ASecondActIsIgnoredAndKeepsTheSeatedPlayer) {
    Level& L = Start();
    engine::GameObject& other = L.root->world().CreateGameObject("Stranger", L.root);
    L.playerEntry->startSitIn(L.car->transform());
    f.RunFor(0.5);
    // During the cool-down, after it, and while the covered exit waits for GetOut.
    f.world().SendMessage(*L.car, "Act", engine::Ref<engine::GameObject>(&other));
    f.RunFor(1.0);
    f.world().SendMessage(*L.car, "Act", engine::Ref<engine::GameObject>(&other));
    f.Frames(1);
    L.carEntry->GetOutofCar();
    f.RunFor(0.5);
    f.world().SendMessage(*L.car, "Act", engine::Ref<engine::GameObject>(&other));
    // The delayed exit puts out whoever is stored here; had an Act replaced the player, the
    // stranger would be put out and the real player left in the car.
    EXPECT_EQ(L.carEntry->player.Get(), L.player);
    EXPECT_EQ(other.parent(), L.root);
    EXPECT_TRUE(other.activeSelf());
    f.RunFor(0.6);
    EXPECT_TRUE(L.player->activeSelf());
    EXPECT_EQ(L.player->parent(), L.root);
    EXPECT_FALSE(L.carEntry->isPlayerIn);
    // Two matches one report for getting in and one for the button; the three ignored Acts add
    // none.
    EXPECT_EQ(f.Played(LevelFixture::kTask), 2u);
}

TEST_F(CarEntryExitTest, AnActWithoutAPlayerSeatsTheLevelsPlayer) {
    Level& L = Start();
    // The reference is empty, so the player found in the seat can only have come from the car's
    // side.
    f.world().SendMessage(*L.car, "Act", engine::Ref<engine::GameObject>());
    EXPECT_TRUE(Seated());
    EXPECT_EQ(L.carEntry->player.Get(), L.player);
}

TEST_F(CarEntryExitTest, ALevelThatStartsInTheCarSeatsThePlayerBeforeTheFirstObjective) {
    struct Case {
        const char* sitInName;
        int completed;
        const char* current;
    };
    // The report meets the empty name of a level whose first objective is not loaded yet.
    for (const Case& c : {Case{"SitInCar", 0, "SitInCar"}, Case{"", 1, "GetOutofCar"}}) {
        SCOPED_TRACE(c.sitInName);
        CarRig t;
        LevelOptions o = CarLevel();
        o.startState = PlayerState::onRide;
        o.dashboard = true;
        Level& L = t.Build(o);
        L.carEntry->sitInObjectiveName = c.sitInName;
        L.lm->MovePlayerToTransform = true;
        // The fixture's own Begin() is used, as the rig's would run 2.1 s further and hide what
        // holds right at the start.
        t.f.Begin();
        EXPECT_TRUE(t.Seated());
        // With the start state onRide it is the car that ends up at playerStart, carrying the
        // player as its child.
        EXPECT_EQ(L.car->transform().position(), L.playerStart->position());
        EXPECT_EQ(L.lm->PlayerCurrentState, PlayerState::onRide);
        EXPECT_EQ(L.lm->ObjectiveCompleted, c.completed);
        EXPECT_EQ(L.lm->ObjectiveName, c.current);
        EXPECT_EQ(L.nav->PlayerCamera.Get(), L.carCamera->GetComponent<engine::Camera>());
        t.f.Frames(3);
        // Neither the player's start nor the dashboard's first frame undoes the seat.
        EXPECT_TRUE(L.carCamera->activeSelf());
        EXPECT_TRUE(L.dashboard->gameObject().activeSelf());
        EXPECT_TRUE(L.carController->canControl);
        EXPECT_FALSE(t.f.log().Contains("Exception"));
    }
}

TEST_F(CarEntryExitTest, TheDashboardIsHiddenAfterTheFirstFrameAndShownWhileDriving) {
    LevelOptions o = CarLevel();
    o.dashboard = true;
    Level& L = Build(o);
    f.Begin();
    EXPECT_FALSE(L.dashboard->gameObject().activeSelf());
    EXPECT_EQ(L.carEntry->dashboard.Get(), &L.dashboard->gameObject());
    Seat();
    EXPECT_TRUE(L.dashboard->gameObject().activeSelf());
    PressKey();
    EXPECT_FALSE(L.dashboard->gameObject().activeSelf());
}

TEST_F(CarEntryExitTest, DrivingInputIsHeldOffWhileNobodyIsIn) {
    Level& L = Start();
    // Switched on from outside to show that the entry takes control away again while the car is
    // empty, and not just once at start.
    L.carController->canControl = true;
    f.Frames(1);
    EXPECT_FALSE(L.carController->canControl);
    Seat();
    EXPECT_TRUE(L.carController->canControl);
    PressKey();
    EXPECT_FALSE(L.carController->canControl);
    L.carController->canControl = true;
    f.Frames(1);
    EXPECT_FALSE(L.carController->canControl);
}

TEST_F(CarEntryExitTest, TheEngineStopsOnGettingOutUnlessTheKitKeepsEnginesAlive) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        CarRig t;
        Level& L = t.Build();
        L.root->world()
            .CreateGameObject("VehicleSettings", L.root)
            .AddComponent<engine::VehicleSettings>()
            ->keepEnginesAlive = keep;
        t.Begin();
        // The setting matters only when getting out: with either value the engine is off until
        // somebody first gets in.
        EXPECT_FALSE(L.carController->engineRunning);
        t.Seat();
        EXPECT_TRUE(L.carController->engineRunning);
        t.PressKey();
        EXPECT_EQ(L.carController->engineRunning, keep);
    }
}

TEST_F(CarEntryExitTest, ACarThePlayerIsNotInLeavesTheSharedGetOutButtonAlone) {
    Level& L = Build();
    engine::GameObject& second = L.root->world().CreateGameObject("SecondCar", L.root);
    second.transform().setPosition({10, 0, 0});
    second.AddComponent<engine::Rigidbody>()->useGravity = false;
    second.AddComponent<engine::BoxCollider>()->size = {2.0f, 1.5f, 4.0f};
    second.AddComponent<engine::VehicleController>();
    auto* secondEntry = second.AddComponent<mission::CarEntryExit>();
    Begin();
    Seat();
    // Several frames give the second car's update the chance to hide the button, which it must not
    // do while the player sits in the first.
    f.Frames(3);
    EXPECT_TRUE(L.getOut->gameObject().activeSelf());
    EXPECT_FALSE(secondEntry->opened);
    Press(*L.getOut);
    EXPECT_EQ(L.lm->PlayerCurrentState, PlayerState::onFoot);
    f.RunFor(1.02);
    EXPECT_FALSE(L.getOut->gameObject().activeSelf());
    EXPECT_EQ(L.player->parent(), L.root);
}

}  // namespace
}  // namespace car_tests
