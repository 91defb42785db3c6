// The player's settings: what the store may hold and how each is read back, and the popup
// that changes them, stores them and gives the scene its colours and inverted look.
#include "frontend/settings.h"

#include <functional>

#include <gtest/gtest.h>

#include "engine/kits/FollowCamera.h"
#include "engine/kits/HudNavigationSystem.h"
#include "engine/platform/Screen.h"
#include "frontend/GameSettings.h"
#include "tests/support/LevelFixture.h"

namespace {

using frontend::GameSettings;
using testing_support::LevelFixture;

// Reads one stored value per case and checks the resulting setting and the number of warnings. A
// number outside its range is clamped to the nearer end, as with volume 3 becoming 1, while a
// wrong type, an unknown word or a switch that is neither 0 nor 1 is ignored and the default
// stays. Words are compared exactly, so "OFF" does not turn the ads off.
TEST(GameSettingsTest, StoredValuesAreClampedOrIgnoredWithOneWarning) {
    enum class Kind { Int, Float, Text };
    struct Case {
        const char* key;
        Kind kind;
        float number;
        const char* text;
        int warnings;
        // Looks at just the field that belongs to the key; its generic lambda takes the settings
        // by reference.
        std::function<bool(const GameSettings&)> holds;
    };
    const Case cases[] = {
        {"music_volume", Kind::Float, 0.4f, "", 0, [](auto& s) { return s.musicVolume == 0.4f; }},
        {"music_volume", Kind::Float, 3.0f, "", 1, [](auto& s) { return s.musicVolume == 1.0f; }},
        {"sound_volume", Kind::Float, -1.0f, "", 1, [](auto& s) { return s.soundVolume == 0.0f; }},
        {"sound_volume", Kind::Text, 0, "loud", 1, [](auto& s) { return s.soundVolume == 1.0f; }},
        // A whole number is no float to the store: ignored, not converted.
        {"music_volume", Kind::Int, 0, "", 1, [](auto& s) { return s.musicVolume == 1.0f; }},
        {"fullscreen", Kind::Int, 1, "", 0, [](auto& s) { return s.fullscreen; }},
        {"fullscreen", Kind::Int, 2, "", 1, [](auto& s) { return !s.fullscreen; }},
        {"fullscreen", Kind::Text, 0, "yes", 1, [](auto& s) { return !s.fullscreen; }},
        {"ads", Kind::Text, 0, "off", 0, [](auto& s) { return s.adsOff; }},
        {"ads", Kind::Text, 0, "OFF", 1, [](auto& s) { return !s.adsOff; }},
        {"ads", Kind::Int, 0, "", 1, [](auto& s) { return !s.adsOff; }},
        {"text_size", Kind::Float, 1.25f, "", 0, [](auto& s) { return s.textSize == 1.25f; }},
        {"text_size", Kind::Float, 9.0f, "", 1, [](auto& s) { return s.textSize == 1.5f; }},
        {"text_size", Kind::Float, 0.0f, "", 1, [](auto& s) { return s.textSize == 0.75f; }},
        {"colour_scheme", Kind::Text, 0, "colourblind", 0,
         [](auto& s) { return s.colours == GameSettings::Colours::ColourBlind; }},
        {"colour_scheme", Kind::Text, 0, "pink", 1,
         [](auto& s) { return s.colours == GameSettings::Colours::Standard; }},
        {"invert_look", Kind::Int, 1, "", 0, [](auto& s) { return s.invertLook; }},
        {"invert_look", Kind::Int, -1, "", 1, [](auto& s) { return !s.invertLook; }},
        {"invert_look", Kind::Float, 1.0f, "", 1, [](auto& s) { return !s.invertLook; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text + std::to_string(c.number));
        LevelFixture f;
        // The kind picks the store's setter and with it the stored type, so the same key can be
        // written with the right type or a wrong one.
        switch (c.kind) {
            case Kind::Int:
                f.store().SetInt(c.key, static_cast<int>(c.number));
                break;
            case Kind::Float:
                f.store().SetFloat(c.key, c.number);
                break;
            case Kind::Text:
                f.store().SetString(c.key, c.text);
                break;
        }
        const GameSettings s = GameSettings::Read(f.store(), &f.log());
        EXPECT_TRUE(c.holds(s));
        // The quoted key ties the warning to this setting, while the later count of the bare
        // prefix also covers the other settings and would rise if the read without a log had
        // reported anything.
        EXPECT_EQ(f.log().Count("settings: \"" + std::string(c.key) + "\""),
                  static_cast<std::size_t>(c.warnings));
        // The scene's own read is quiet: the start has already said it.
        GameSettings::Read(f.store(), nullptr);
        EXPECT_EQ(f.log().Count("settings: "), static_cast<std::size_t>(c.warnings));
    }
}

TEST(GameSettingsTest, NothingStoredIsTheDefaultsAndWritingReadsBack) {
    LevelFixture f;
    const GameSettings defaults = GameSettings::Read(f.store(), &f.log());
    EXPECT_EQ(defaults.musicVolume, 1.0f);
    EXPECT_FALSE(defaults.adsOff);
    // A missing key is the normal first start, so it gives the default without a warning.
    EXPECT_EQ(f.log().Count("settings: "), 0u);

    // The switches, the volumes and the colour scheme are all moved away from their defaults, so a
    // field that Write() left out would read back wrong.
    GameSettings s;
    s.musicVolume = 0.3f;
    s.soundVolume = 0.0f;
    s.fullscreen = true;
    s.adsOff = true;
    s.textSize = 0.75f;
    s.colours = GameSettings::Colours::ColourBlind;
    s.invertLook = true;
    s.Write(f.store());
    const GameSettings back = GameSettings::Read(f.store(), &f.log());
    EXPECT_EQ(back.musicVolume, 0.3f);
    EXPECT_EQ(back.soundVolume, 0.0f);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_EQ(f.store().GetString("ads"), "off");
    EXPECT_EQ(back.textSize, 0.75f);
    EXPECT_EQ(back.colours, GameSettings::Colours::ColourBlind);
    EXPECT_TRUE(back.invertLook);
    // No warning on reading back means that each value was written with the type and range that
    // Read() accepts.
    EXPECT_EQ(f.log().Count("settings: "), 0u);
}

// Volumes move in tenths from 0 to 1 and text sizes in quarters from 0.75 to 1.5, and a value off
// the grid lands on it: volume 0.33 up one gives 0.4, not 0.43, and 0.96 down one gives 0.9, not
// 0.86. Both columns share the start value, so a volume such as 0.33 also tests text clamping,
// ending at 0.75.
TEST(GameSettingsTest, StepsStayOnTheGridAndInRange) {
    struct Case {
        float from;
        int steps;
        float volume;
        float text;
    };
    const Case cases[] = {
        {1.0f, 1, 1.0f, 1.25f},   {0.0f, -1, 0.0f, 0.75f}, {0.33f, 1, 0.4f, 0.75f},
        {0.96f, -1, 0.9f, 0.75f}, {1.5f, 1, 1.0f, 1.5f},   {0.8f, -20, 0.0f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.steps));
        // Tenths have no exact float form, hence the small tolerance.
        EXPECT_NEAR(GameSettings::StepVolume(c.from, c.steps), c.volume, 1e-6f);
        EXPECT_NEAR(GameSettings::StepTextSize(c.from, c.steps), c.text, 1e-6f);
    }
}

// Builds the pieces of a scene that the settings reach: the HUD, a checkpoint with its glow, the
// camera and the popup with one label. They exist before Make() adds the settings component, so
// its first frame can find them.
class SettingsPopupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        f.world().SetService<engine::Screen>(&screen);
        engine::World& world = f.world();
        engine::GameObject& hud = world.CreateGameObject("HUD");
        nav = hud.AddComponent<engine::HudNavigationSystem>();
        engine::GameObject& cp = world.CreateGameObject("Checkpoint");
        // The tag is on the parent only; the glow is its untagged child, so the recolouring has to
        // reach down from the tagged object.
        cp.setTag("CP");
        engine::GameObject& glowObject = world.CreateGameObject("Glow");
        glowObject.SetParent(&cp);
        glow = glowObject.AddComponent<engine::MeshRenderer>();
        glow->color = {0.35f, 0.95f, 1.0f, 0.55f};
        solid = cp.AddComponent<engine::MeshRenderer>();
        // Fully opaque, unlike the glow with its alpha of 0.55, so it serves as the part of a
        // checkpoint that must keep its colour.
        solid->color = {0.2f, 0.2f, 0.2f, 1.0f};
        camera = world.CreateGameObject("Camera").AddComponent<engine::FollowCamera>();
        popupObject = &world.CreateGameObject("Popup");
        popupObject->SetActive(false);
        label = world.CreateGameObject("MusicLabel").AddComponent<engine::Text>();
    }
    // The screen is destroyed before the fixture that owns the world, so the world must let go of
    // it first.
    void TearDown() override { f.world().SetService<engine::Screen>(nullptr); }

    // Adds the component, connects it and runs its first frame, which applies the stored settings.
    // Anything to be found at the start, and any original colour to be compared later, must be
    // stored or copied before this call.
    frontend::settings& Make() {
        auto* s = f.world().CreateGameObject("Settings").AddComponent<frontend::settings>();
        s->popup = popupObject;
        s->musicLabel = label;
        f.Frames(1);
        return *s;
    }

    LevelFixture f;
    engine::Screen screen{f.world()};
    engine::HudNavigationSystem* nav = nullptr;
    engine::MeshRenderer* glow = nullptr;
    engine::MeshRenderer* solid = nullptr;
    engine::FollowCamera* camera = nullptr;
    engine::GameObject* popupObject = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(SettingsPopupTest, ChangesAreStoredAppliedAndShown) {
    frontend::settings& s = Make();
    s.open();
    EXPECT_TRUE(popupObject->activeSelf());
    EXPECT_EQ(label->text, "Music 100%");
    for (int i = 0; i < 3; ++i)
        s.musicdown();
    // Three steps of a tenth from the default 1.0. The store, the audio group and the label all
    // follow without a frame in between.
    EXPECT_NEAR(f.store().GetFloat("music_volume"), 0.7f, 1e-6f);
    EXPECT_NEAR(f.audio().GroupVolume(engine::AudioGroup::Music), 0.7f, 1e-6f);
    EXPECT_EQ(label->text, "Music 70%");
    EXPECT_TRUE(f.log().Contains("settings: music volume 70%"));

    s.textbigger();
    EXPECT_EQ(screen.textScale(), 1.25f);
    s.fullscreen();
    EXPECT_TRUE(f.platform().fullscreen());
    s.ads();
    EXPECT_EQ(f.store().GetString("ads"), "off");
    s.close();
    EXPECT_FALSE(popupObject->activeSelf());
}

TEST_F(SettingsPopupTest, AVolumeChangedElsewhereIsNotUndoneByTheNextChange) {
    frontend::settings& s = Make();
    // The window's volume key, after the popup read the store.
    f.store().SetFloat("music_volume", 0.2f);
    // The popup first read a music volume of 1.0. Writing that whole earlier copy back with the
    // new sound volume would replace the 0.2, so the change has to start from what the store holds
    // now.
    s.soundup();
    EXPECT_NEAR(f.store().GetFloat("music_volume"), 0.2f, 1e-6f);
}

TEST_F(SettingsPopupTest, ColourSchemeAndInvertedLookReachTheSceneBothWays) {
    // The colours are copied before Make(), since the component may repaint the scene from its
    // first frame on.
    const glm::vec4 marker = nav->markerColor;
    const glm::vec4 vehicle = nav->minimapVehicleColor;
    const glm::vec4 cyan = glow->color;
    frontend::settings& s = Make();
    s.colours();
    EXPECT_EQ(nav->markerColor, s.targetColour);
    EXPECT_EQ(nav->minimapTargetColor, s.targetColour);
    EXPECT_EQ(nav->minimapVehicleColor, s.vehicleColour);
    // The glow takes the red, green and blue of the target colour but keeps its own alpha of 0.55,
    // so it stays see-through.
    EXPECT_EQ(glow->color, glm::vec4(glm::vec3(s.targetColour), 0.55f));
    EXPECT_EQ(solid->color, glm::vec4(0.2f, 0.2f, 0.2f, 1.0f));
    s.invertlook();
    EXPECT_TRUE(camera->invertLook);

    // The second press returns to the standard scheme, and the exact comparisons below need each
    // original colour put back, not an approximation of it.
    s.colours();
    s.invertlook();
    EXPECT_EQ(nav->markerColor, marker);
    EXPECT_EQ(nav->minimapVehicleColor, vehicle);
    EXPECT_EQ(glow->color, cyan);
    EXPECT_FALSE(camera->invertLook);
}

// No button is pressed here: the stored scheme and inverted look must reach the scene during the
// single frame that Make() runs.
TEST_F(SettingsPopupTest, ANewSceneStartsWithTheStoredScheme) {
    f.store().SetString("colour_scheme", "colourblind");
    f.store().SetInt("invert_look", 1);
    frontend::settings& s = Make();
    EXPECT_EQ(nav->markerColor, s.targetColour);
    EXPECT_TRUE(camera->invertLook);
}

TEST_F(SettingsPopupTest, AWorldWithoutAStoreKeepsChangesForTheSceneOnly) {
    // Removed before Make(), so the component has no store from its very first frame and starts
    // from the defaults, which is why one step down shows 90%.
    f.world().SetService<engine::KeyValueStore>(nullptr);
    frontend::settings& s = Make();
    s.musicdown();
    EXPECT_EQ(label->text, "Music 90%");
    EXPECT_NEAR(f.audio().GroupVolume(engine::AudioGroup::Music), 0.9f, 1e-6f);
    // The fixture still owns the store while the world does without it. Putting it back restores
    // the world's service, and the missing key shows that the change was not written there.
    f.world().SetService<engine::KeyValueStore>(&f.store());
    EXPECT_FALSE(f.store().HasKey("music_volume"));
}

}  // namespace
