// The engine's UI, audio and kit classes are known to scenes by their engine:: names, and
// their fields and references arrive from the file.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/Camera.h"
#include "engine/kits/HudNavigationSystem.h"
#include "engine/kits/Joystick.h"
#include "engine/kits/SquaredScreenFader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TestWorld;

// Loads one scene from JSON text, then looks objects up by path and reads their components to see
// that the values arrived. Class names in the text pick the components, plain fields are copied
// into them, and paths such as "Level/Camera" become references to other objects or their
// components. The paths in Level's components name children written further down, so the
// references have to find objects that come later in the text. The test steps no frames itself, so
// what it reads is the state left by loading.
TEST(EngineClassesSceneTest, ALevelSceneBuildsWithEveryKitClass) {
    TestWorld world;
    world.LoadSceneJson("level", R"({"objects": [
        {"name": "Level", "components": [
            {"type": "engine::AudioManager", "fields": {
                "SoundManagerGameObject": "Level/Sound", "MusicManagerGameObject": null,
                "Win": "sounds/win", "Click": "sounds/click"}},
            {"type": "engine::HudNavigationSystem", "fields": {
                "PlayerCamera": "Level/Camera", "PlayerController": "Level/Player"}}],
         "children": [
            {"name": "Sound", "components": [{"type": "engine::AudioSource"}]},
            {"name": "Camera", "components": [{"type": "engine::Camera",
                "fields": {"fieldOfView": 45, "depth": 1}}]},
            {"name": "Player", "components": [{"type": "engine::Animator",
                "fields": {"defaultStates": ["Idle"]}}]},
            {"name": "HUD", "components": [{"type": "engine::Canvas",
                "fields": {"sortingOrder": 5}}],
             "children": [
                {"name": "Time", "components": [{"type": "engine::Text",
                    "fields": {"text": "00:30", "fontSize": 32, "color": [1, 0, 0, 1]}}]},
                {"name": "Bar", "components": [{"type": "engine::Image",
                    "fields": {"sprite": "ui/bar", "fillAmount": 0.25}}]},
                {"name": "Stick", "components": [{"type": "engine::Joystick",
                    "fields": {"freeze": true, "range": 80}}]},
                {"name": "Fader", "components": [{"type": "engine::SquaredScreenFader",
                    "fields": {"startCoverage": 0, "fadeColor": [1, 1, 1, 1]}}]}]}]}]})");

    GameObject& level = world.Object("Level");
    // The pointers for the two classes on Level are asserted first because several checks below go
    // through them.
    auto* audio = level.GetComponent<AudioManager>();
    ASSERT_NE(audio, nullptr);
    // The file names only an object; the reference yields the AudioSource on it, so the field's
    // type decides what a path resolves to.
    EXPECT_EQ(audio->SoundManagerGameObject.Get(),
              world.Object("Level/Sound").GetComponent<AudioSource>());
    EXPECT_EQ(audio->Win.name, "sounds/win");
    // The file gives no "Lose" field, so the clip keeps its empty default: absent fields are left
    // alone.
    EXPECT_TRUE(audio->Lose.empty());

    auto* hud = level.GetComponent<HudNavigationSystem>();
    ASSERT_NE(hud, nullptr);
    // Reads through the reference to a value set on the other object, 45, which shows that it
    // reached the Camera built from this file.
    EXPECT_EQ(hud->PlayerCamera->fieldOfView, 45.0f);
    // Here the same kind of path yields the player's Transform, though the only component the file
    // lists on that object is an Animator.
    EXPECT_EQ(hud->PlayerController.Get(), &world.Object("Level/Player").transform());

    // The state comes from the one-entry defaultStates list and is already current without a frame
    // being stepped here.
    EXPECT_EQ(world.Object("Level/Player").GetComponent<Animator>()->CurrentState(), "Idle");
    EXPECT_EQ(world.Object("Level/HUD").GetComponent<Canvas>()->sortingOrder, 5);
    EXPECT_EQ(world.Object("Level/HUD/Time").GetComponent<Text>()->fontSize, 32);
    EXPECT_EQ(world.Object("Level/HUD/Bar").GetComponent<Image>()->sprite.name, "ui/bar");
    EXPECT_TRUE(world.Object("Level/HUD/Stick").GetComponent<Joystick>()->freeze);
    // Read through coverage(), the fader's current value, and not the startCoverage field: the 0
    // from the file must have been taken up as the starting state.
    EXPECT_EQ(world.Object("Level/HUD/Fader").GetComponent<SquaredScreenFader>()->coverage(), 0.0f);
}

}  // namespace
}  // namespace engine
