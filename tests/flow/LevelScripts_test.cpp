// The small scripts of single levels: house variants, flag day, outcome volumes, the event
// camera, the objective popup, textures onto materials and the cursor.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/platform/AssetFiles.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiPointer.h"
#include "flow/ControlObjectives.h"
#include "flow/ControlsShift.h"
#include "flow/CursorLockHide.h"
#include "flow/EventCamera.h"
#include "flow/Level1.h"
#include "flow/Lvl4scr.h"
#include "flow/Lvl6scr.h"
#include "flow/changehouse.h"
#include "flow/lvl1scr.h"
#include "tests/support/LevelFixture.h"

namespace {

using testing_support::LevelFixture;

TEST(ChangeHouseTest, ShowsTheVariantOfTheSelectedLevelsBandAndLeavesOthersAlone) {
    // A stored level number and which of the three houses should then be active.
    struct Case {
        int key;
        std::array<bool, 3> active;
    };
    // The scene has the first and third variants on, the second off.
    const std::array<bool, 3> scene{true, false, true};
    // Levels 1 to 4 show the first house, 5 to 8 the second and 9 to 12 the third; the rows sit at
    // the edges of these bands. Numbers outside 1 to 12 must change nothing, so they expect the
    // scene's own state.
    const Case cases[] = {
        {1, {true, false, false}},
        {4, {true, false, false}},
        {5, {false, true, false}},
        {8, {false, true, false}},
        {9, {false, false, true}},
        {11, {false, false, true}},
        {12, {false, false, true}},
        {0, scene},
        {13, scene},
        {-3, scene},
    };
    // Each key needs a level of its own, since the script acts on the stored number when the level
    // begins.
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key));
        LevelFixture f;
        testing_support::LevelOptions o;
        o.realGameManager = false;
        o.selectedLevel = c.key;
        f.Build(o);
        auto* ch = f.level().root->AddComponent<flow::changehouse>();
        std::array<engine::GameObject*, 3> houses{};
        for (int i = 0; i < 3; ++i) {
            houses[static_cast<std::size_t>(i)] =
                &f.world().CreateGameObject("House" + std::to_string(i));
            // The starting state is neither all on nor all off, so in-range keys must both switch
            // houses on and switch them off.
            houses[static_cast<std::size_t>(i)]->SetActive(scene[static_cast<std::size_t>(i)]);
            ch->houses.emplace_back(houses[static_cast<std::size_t>(i)]);
        }
        f.Begin();
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(houses[i]->activeSelf(), c.active[i]) << i;
    }
}

TEST(ChangeHouseTest, AShortListIsASceneErrorThatLeavesWhatWasSwitched) {
    LevelFixture f;
    testing_support::LevelOptions o;
    o.realGameManager = false;
    // Level 2 belongs to the first band, so house 0 is switched on before the script reaches the
    // index that the list does not have.
    o.selectedLevel = 2;
    f.Build(o);
    auto* ch = f.level().root->AddComponent<flow::changehouse>();
    engine::GameObject& only = f.world().CreateGameObject("House0");
    only.SetActive(false);
    ch->houses.emplace_back(&only);
    f.Begin();
    // The work done before the error stays: the house began inactive and is now on.
    EXPECT_TRUE(only.activeSelf());
    EXPECT_GE(f.log().Count("out of range"), 1u);
}

// A level with an outcome probe, holding both the flag script, which wins after a fixed time, and
// an outcome volume, so that tests can play one against the other.
class FlagDayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::LevelOptions o;
        o.realGameManager = false;
        o.isTimeTrial = false;
        f.Build(o);
        engine::GameObject& flag = f.world().CreateGameObject("Flag", f.level().root);
        flagAnim = flag.AddComponent<engine::Animator>();
        // Starts disabled, so that finding it enabled after Begin shows that the script did it.
        flagAnim->setEnabled(false);
        engine::GameObject& script = f.world().CreateGameObject("FlagDay", f.level().root);
        auto* s = script.AddComponent<flow::Lvl4scr>();
        s->gamemanager = f.level().gameManagerObject;
        s->flaganimator = &flag;
        engine::GameObject& bed = f.world().CreateGameObject("FlowerBed", f.level().root);
        volume = bed.AddComponent<flow::Lvl6scr>();
        volume->gamemanager = f.level().gameManagerObject;
        f.Begin();
        start = f.Now();
    }
    // Makes a new object with a collider and the given tag. Tests hand it straight to the trigger
    // methods, so its position and the physics play no part.
    engine::BoxCollider& Body(const std::string& tag) {
        engine::GameObject& g = f.world().CreateGameObject(tag + "Body");
        g.setTag(tag);
        return *g.AddComponent<engine::BoxCollider>();
    }
    testing_support::OutcomeProbe& outcome() { return *f.level().outcome; }

    LevelFixture f;
    engine::Animator* flagAnim = nullptr;
    flow::Lvl6scr* volume = nullptr;
    double start = 0;
};

TEST_F(FlagDayTest, TheFlagRisesAndTheLevelIsWonTwelveSecondsAfterItsStart) {
    EXPECT_TRUE(flagAnim->enabled());
    // The player walking, pausing or pressing nothing changes nothing about the time.
    f.level().player->transform().setPosition({5, 0, 5});
    // The two runs end 0.05 before and 0.05 after the winning moment.
    f.RunFor(flow::Lvl4scr::kWinAfter - 0.05);
    EXPECT_EQ(outcome().successes, 0);
    f.RunFor(0.1);
    EXPECT_EQ(outcome().successes, 1);
    // A long run afterwards shows that the win is not repeated.
    f.RunFor(30);
    EXPECT_EQ(outcome().successes, 1);
    EXPECT_EQ(outcome().fails, 0);
}

TEST_F(FlagDayTest, AnOutcomeVolumeAnswersThePlayerOnlyAndEveryEntryOfIt) {
    // The tag of the body that enters, the volume's go flag, and the outcomes expected: go set
    // means a success for the player, go clear a fail.
    struct Case {
        const char* tag;
        bool go;
        int successes;
        int fails;
    };
    const Case cases[] = {
        {"Player", true, 1, 0},         {"Player", false, 0, 1},  {"PlayerVehicle", true, 0, 0},
        {"PlayerVehicle", false, 0, 0}, {"Untagged", true, 0, 0}, {"Rival", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.go ? " into a winning bed" : " into a losing bed"));
        outcome().successes = outcome().fails = 0;
        // The rows share one level, and a level takes only one outcome. Without this reset the
        // report of the second row would be swallowed.
        outcome().outcomeReported = false;
        volume->go = c.go;
        engine::BoxCollider& body = Body(c.tag);
        volume->OnTriggerEnter(body);
        EXPECT_EQ(outcome().successes, c.successes);
        EXPECT_EQ(outcome().fails, c.fails);
    }
    // In, out and in again: the level has its outcome, the second entry reports nothing.
    outcome().successes = 0;
    outcome().outcomeReported = false;
    volume->go = true;
    engine::BoxCollider& player = Body("Player");
    volume->OnTriggerEnter(player);
    volume->OnTriggerExit(player);
    volume->OnTriggerEnter(player);
    EXPECT_EQ(outcome().successes, 1);
    EXPECT_EQ(outcome().fails, 0);
}

TEST_F(FlagDayTest, ALevelFailedInALosingBedIsNotWonByTheFlagAndAWonOneNotFailedByABed) {
    // Leaves one second before the flag would win; the two seconds run after the failure pass that
    // moment.
    f.RunFor(flow::Lvl4scr::kWinAfter - 1.0);
    volume->go = false;
    volume->OnTriggerEnter(Body("Player"));
    EXPECT_EQ(outcome().fails, 1);
    f.RunFor(2.0);
    EXPECT_EQ(outcome().successes, 0);  // the failed level unlocks nothing

    // The first level has had its outcome, so the opposite order, won first and then a bed
    // entered, needs a second one.
    LevelFixture g;
    testing_support::LevelOptions o;
    o.realGameManager = false;
    g.Build(o);
    auto* flag =
        g.world().CreateGameObject("FlagDay", g.level().root).AddComponent<flow::Lvl4scr>();
    engine::GameObject& pole = g.world().CreateGameObject("Flag", g.level().root);
    pole.AddComponent<engine::Animator>();
    flag->gamemanager = g.level().gameManagerObject;
    flag->flaganimator = &pole;
    auto* bed = g.world().CreateGameObject("Roses", g.level().root).AddComponent<flow::Lvl6scr>();
    bed->gamemanager = g.level().gameManagerObject;
    g.Begin();
    // The flag has to win before the walker enters, or the bed's report would be the first and
    // count.
    g.RunFor(flow::Lvl4scr::kWinAfter + 0.1);
    ASSERT_EQ(g.level().outcome->successes, 1);
    engine::GameObject& walker = g.world().CreateGameObject("Walker");
    walker.setTag("Player");
    bed->OnTriggerEnter(*walker.AddComponent<engine::BoxCollider>());
    EXPECT_EQ(g.level().outcome->fails, 0);
}

// A camera 10 units from its target along x and 2 above it, with the point it looks at raised by
// 1.
class EventCameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        target = &w->CreateGameObject("Table");
        target->transform().setPosition({2, 0, 3});
        cam = &w->CreateGameObject("EventCamera");
        cam->transform().setPosition({2 + 10, 2, 3});
        ec = cam->AddComponent<flow::EventCamera>();
        ec->Target = &target->transform();
        ec->Offset = {0, 1, 0};
        ec->RotateSpeed = 2.0f;
    }
    // The camera's bearing around the target, in degrees.
    float Bearing() const {
        // Measured from the z axis towards x, so the starting offset (10, 2, 0) gives 90 degrees.
        // The height does not enter into it.
        const glm::vec3 d = cam->transform().position() - target->transform().position();
        return glm::degrees(std::atan2(d.x, d.z));
    }
    testing_support::TestWorld w;
    engine::GameObject* target = nullptr;
    engine::GameObject* cam = nullptr;
    flow::EventCamera* ec = nullptr;
};

TEST_F(EventCameraTest, TurnsTheSameAngleEveryFrameWhateverTheFrameLasts) {
    // The first frame includes the script's start; measuring begins after it, so only the steady
    // turning is compared.
    w.Frames(1);
    for (double dt : {0.01, 0.02, 0.1}) {
        SCOPED_TRACE(dt);
        const float before = Bearing();
        // Five frames at a RotateSpeed of 2 make 10 degrees, whether a frame lasts 0.01 or 0.1
        // seconds.
        w.Frames(5, dt);
        float turned = Bearing() - before;
        // The bearing jumps at 180 degrees. Going from 175 to -175 gives -350, which the
        // correction turns into 10.
        if (turned > 180) turned -= 360;
        if (turned < -180) turned += 360;
        // Only the size of the turn is fixed, not its direction.
        EXPECT_NEAR(std::abs(turned), 10.0f, 1e-3f);
    }
    // The distance holds and the camera looks at the target raised by the offset.
    const glm::vec3 aim = target->transform().position() + ec->Offset;
    const glm::vec3 pos = cam->transform().position();
    // The radius is measured in the horizontal plane, where the camera began 10 units away.
    EXPECT_NEAR(glm::length(glm::vec2(pos.x - aim.x, pos.z - aim.z)), 10.0f, 1e-3f);
    // Two unit vectors have a dot product of 1 only when they point the same way.
    EXPECT_NEAR(glm::dot(cam->transform().forward(), glm::normalize(aim - pos)), 1.0f, 1e-4f);
}

TEST_F(EventCameraTest, AlmostStopsWhenTheGameIsSlowedAfterAFailure) {
    w.Frames(1);
    w->time().setTimeScale(0.00001f);
    const float before = Bearing();
    w.Frames(100);
    // At full speed 100 frames would turn the camera by 200 degrees. So the turn ignores the
    // frame's length but does follow the time scale: it must nearly vanish, yet not become zero.
    EXPECT_NEAR(Bearing(), before, 0.01f);
    EXPECT_NE(Bearing(), before);
}

TEST_F(EventCameraTest, StartsAtItsStartPointWhenOneIsSet) {
    engine::GameObject& spot = w->CreateGameObject("Spot");
    spot.transform().SetPositionAndRotation({-4, 3, 0},
                                            glm::quat(glm::radians(glm::vec3(0, 90, 0))));
    ec->StartPoint = &spot.transform();
    // With no turning, the first frame leaves the camera exactly where the start point put it.
    ec->RotateSpeed = 0;
    w.Frames(1);
    EXPECT_NEAR(glm::distance(cam->transform().position(), glm::vec3(-4, 3, 0)), 0.0f, 1e-4f);
}

// The popup with the objective list, as the HUD offers it.
class ObjectivePopupTest : public ::testing::Test {
  protected:
    // Builds the list's item template by hand and joins it to the popup script. Background is
    // created before ItemText because the script styles the template's first child.
    void SetUp() override {
        engine::GameObject& listObject = w->CreateGameObject("ObjectiveList");
        list = listObject.AddComponent<engine::Dropdown>();
        engine::GameObject& item = w->CreateGameObject("Template", &listObject);
        // The template is a pattern for rows, so it is inactive; its image must be styled all the
        // same.
        item.SetActive(false);
        background = w->CreateGameObject("Background", &item).AddComponent<engine::Image>();
        list->itemText = w->CreateGameObject("ItemText", &item).AddComponent<engine::Text>();
        list->AddOptions({"Wake up", "Cook"});
        popup = &w->CreateGameObject("ObjectivesPopup");
        control = popup->AddComponent<flow::ControlObjectives>();
        control->ObjectiveList = list;
        control->sp = {"objective_row"};
    }
    testing_support::TestWorld w;
    engine::Dropdown* list = nullptr;
    engine::Image* background = nullptr;
    engine::GameObject* popup = nullptr;
    flow::ControlObjectives* control = nullptr;
};

TEST_F(ObjectivePopupTest, PinsTheListOpenStylesItsRowsAndClosesItWithThePopup) {
    w.Frames(1);
    EXPECT_EQ(background->sprite.name, "objective_row");
    EXPECT_TRUE(list->IsPinned());
    list->Hide();  // the game manager closing the list: the popup opens it again
    w.Frames(1);
    EXPECT_TRUE(list->IsPinned());
    // Closing deactivates the popup, so its script no longer reopens the list. The three frames
    // afterwards prove that.
    control->closeObjectivePopUp();
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FALSE(list->IsExpanded());
    w.Frames(3);
    EXPECT_FALSE(list->IsExpanded());
}

TEST_F(ObjectivePopupTest, AnItemTemplateWhoseFirstChildHasNoImageIsASceneError) {
    engine::GameObject& bare = w->CreateGameObject("BareTemplate");
    // The text is the first and only child of this template, so where the script expects the
    // background it finds no Image.
    list->itemText = w->CreateGameObject("Text", &bare).AddComponent<engine::Text>();
    w.Frames(1);
    // Logged for the popup's start; the frames after it still keep the list open.
    EXPECT_EQ(w.log().Count("'Image' not set"), 1u);
    // The old background belongs to the former template and must not be styled in its place.
    EXPECT_TRUE(background->sprite.empty());
    EXPECT_TRUE(list->IsPinned());
}

// The shipped HUD: with the list pinned open by the popup, the player's presses still reach
// the popup's close button and the HUD's other buttons.
TEST(ObjectivePopupHudTest, ThePopupOpensFromTheHudAndItsCloseButtonTakesThePress) {
    testing_support::TestWorld w;
    // The scene's JSON only names the template "hud", so the asset files must be set before the
    // load.
    w->scenes().SetAssets(engine::AssetFiles());
    w.LoadSceneJson("1", R"({"objects": [{"name": "GameManager", "template": "hud"}]})");
    w.Object("GameManager/HUD/ObjectiveList")
        .GetComponent<engine::Dropdown>()
        ->AddOptions({"Wake up", "Brush your teeth", "Breakfast"});
    w.Frames(1);
    // In play: the start button has shown the HUD.
    w.Object("GameManager/HUD").GetComponent<engine::Canvas>()->setEnabled(true);
    const glm::vec2 screen(1280, 720);
    engine::UiPointer pointer;
    // Clicks at the centre of an object through the pointer, not by calling the button, so
    // anything lying on top would take the press. The layout is computed anew each time because
    // the popup changes it. The ASSERT inside leaves only the lambda, not the test.
    auto click = [&](const std::string& path) {
        const engine::UiLayout layout = engine::UiLayout::Compute(w.world(), screen);
        const engine::UiLayout::Node* node = layout.Find(w.Object(path));
        ASSERT_NE(node, nullptr) << path;
        const glm::vec2 at = node->rect.centre();
        pointer.PointerDown(w.world(), at, screen, 0);
        pointer.PointerUp(w.world(), at, screen, 0);
        w.Frames(1);
    };
    engine::GameObject& popup = w.Object("GameManager/HUD/ObjectivesPopup");
    const auto& list = *w.Object("GameManager/HUD/ObjectiveList").GetComponent<engine::Dropdown>();
    click("GameManager/HUD/ObjectivesButton");
    // One more frame lets the newly opened popup start, which pins the list and styles its rows.
    w.Frames(1);
    ASSERT_TRUE(popup.activeSelf());
    EXPECT_TRUE(list.IsPinned());
    EXPECT_EQ(w.Object("GameManager/HUD/ObjectiveList/Template/ItemBackground")
                  .GetComponent<engine::Image>()
                  ->sprite.name,
              "objective_row");
    // The list is pinned open at this point, so this press fails if the list swallows it.
    click("GameManager/HUD/ObjectivesPopup/CloseButton");
    EXPECT_FALSE(popup.activeSelf());
    EXPECT_FALSE(list.IsExpanded());
}

// Scene files that carry materials, as the levels do.
constexpr const char* kTexturedScene = R"({"objects": [
  {"name": "Materials", "children": [
    {"name": "Wall", "components": [{"type": "engine::Material",
        "fields": {"mainTexture": "brick", "color": [1, 1, 1, 1]}}]},
    {"name": "Floor", "components": [{"type": "engine::Material",
        "fields": {"mainTexture": "boards", "color": [0.5, 0.5, 0.5, 1]}}]}]},
  {"name": "Kitchen", "components": [{"type": "engine::MeshRenderer",
      "fields": {"material": "Materials/Wall", "texture": "plain", "color": [1, 0, 0, 1]}}]},
  {"name": "Textures", "components": [{"type": "flow::lvl1scr", "fields": {
      "chmats": ["Materials/Wall", "Materials/Floor"], "chtexts": ["tiles", "carpet", "spare"]}}]}
]})";

TEST(MaterialTest, TexturesGoOntoTheMaterialsForTheSceneOnlyAndRenderersShowThem) {
    testing_support::TestWorld w;
    w.LoadSceneJson("1", kTexturedScene);
    // The script copies its textures in the first frame: entry i of chtexts goes to entry i of
    // chmats. The third texture, "spare", has no material and is left over without an error.
    w.Frames(1);
    const auto& wall = *w.Object("Materials/Wall").GetComponent<engine::Material>();
    const auto& floor = *w.Object("Materials/Floor").GetComponent<engine::Material>();
    EXPECT_EQ(wall.mainTexture, "tiles");
    EXPECT_EQ(floor.mainTexture, "carpet");
    const auto& r = *w.Object("Kitchen").GetComponent<engine::MeshRenderer>();
    // The renderer's own texture is "plain"; the material's replaces it, and with the value the
    // script has just written.
    EXPECT_EQ(r.ShownTexture(), "tiles");
    // The colours multiply, so the white wall leaves the renderer's red unchanged.
    EXPECT_EQ(r.ShownColor(), glm::vec4(1, 0, 0, 1));
    // Loaded again, the scene has its own materials as its file has them.
    w.LoadSceneJson("1", R"({"objects": [{"name": "Materials", "children": [
        {"name": "Wall", "components": [{"type": "engine::Material",
            "fields": {"mainTexture": "brick"}}]}]}]})");
    EXPECT_EQ(w.Object("Materials/Wall").GetComponent<engine::Material>()->mainTexture, "brick");
}

TEST(MaterialTest, ARendererWithoutAMaterialOrWithAGoneOneShowsItsOwnLook) {
    testing_support::TestWorld w;
    engine::GameObject& box = w->CreateGameObject("Box");
    auto* r = box.AddComponent<engine::MeshRenderer>();
    r->texture = "plain";
    r->color = {0, 1, 0, 1};
    // Without a material the renderer falls back on its own fields.
    EXPECT_EQ(r->ShownTexture(), "plain");
    engine::GameObject& m = w->CreateGameObject("Mat");
    auto* mat = m.AddComponent<engine::Material>();
    mat->mainTexture = "brick";
    mat->color = {0.5f, 0.5f, 0.5f, 0.5f};
    r->material = mat;
    EXPECT_EQ(r->ShownTexture(), "brick");
    // Multiplied channel by channel: (0, 1, 0, 1) times 0.5 in each gives (0, 0.5, 0, 0.5), alpha
    // included.
    EXPECT_EQ(r->ShownColor(), glm::vec4(0, 0.5f, 0, 0.5f));
    // r->material still refers to the destroyed object. After the frame the renderer must treat it
    // as unset and go back to its own texture and colour.
    w->Destroy(m);
    w.Frames(1);
    EXPECT_EQ(r->ShownTexture(), "plain");
    EXPECT_EQ(r->ShownColor(), glm::vec4(0, 1, 0, 1));
}

TEST(MaterialTest, FewerTexturesThanMaterialsIsASceneErrorAfterTheOnesThatFit) {
    testing_support::TestWorld w;
    w.LoadSceneJson("1", R"({"objects": [
      {"name": "A", "components": [{"type": "engine::Material", "fields": {"mainTexture": "a"}}]},
      {"name": "B", "components": [{"type": "engine::Material", "fields": {"mainTexture": "b"}}]},
      {"name": "S", "components": [{"type": "flow::lvl1scr",
          "fields": {"chmats": ["A", "B"], "chtexts": ["x"]}}]}]})");
    w.Frames(1);
    EXPECT_EQ(w.Object("A").GetComponent<engine::Material>()->mainTexture, "x");
    // A has its new texture and B keeps the one from the scene: the error comes after the first
    // assignment and does not undo it.
    EXPECT_EQ(w.Object("B").GetComponent<engine::Material>()->mainTexture, "b");
    EXPECT_GE(w.log().Count("out of range"), 1u);
}

TEST(SmallScriptsTest, CursorLockHideHidesOnceAndLocksEveryFrame) {
    LevelFixture f;
    f.Build({});
    f.level().root->AddComponent<flow::CursorLockHide>();
    f.Begin();
    EXPECT_FALSE(f.platform().cursorVisible());
    EXPECT_TRUE(f.platform().cursorLocked());
    f.platform().SetCursorLocked(false);  // the car's exit releases it
    f.Frames(1);
    EXPECT_TRUE(f.platform().cursorLocked());
    // The log line counts the hide calls. It stays at 1 after a further frame, while the lock was
    // applied again.
    EXPECT_EQ(f.log().Count("platform: cursor hidden"), 1u);
}

TEST(SmallScriptsTest, ControlsShiftShowsAndHidesTheGetInButton) {
    testing_support::TestWorld w;
    engine::GameObject& b = w->CreateGameObject("SitIn");
    auto* shift = w->CreateGameObject("Shift").AddComponent<flow::ControlsShift>();
    shift->SitIn = b.AddComponent<engine::Button>();
    // Both methods act at once on the button's object; no frame has to run.
    shift->HideButton();
    EXPECT_FALSE(b.activeSelf());
    shift->ShowButton();
    EXPECT_TRUE(b.activeSelf());
}

TEST(SmallScriptsTest, Level1FindsTheGameManagerAndTheHudOnTheTaggedObject) {
    // The script sits on the level's root and is given no references, so what it holds after Begin
    // it must have looked up itself.
    LevelFixture f;
    f.Build({});
    auto* l1 = f.level().root->AddComponent<flow::Level1>();
    f.Begin();
    EXPECT_EQ(l1->GM.Get(), f.level().gm);
    EXPECT_EQ(l1->hudM.Get(), f.level().hud);
    EXPECT_EQ(l1->LM.Get(), nullptr);  // no level selection in a level
}

}  // namespace
