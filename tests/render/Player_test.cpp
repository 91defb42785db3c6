// What the window player shows and where its input goes: the screenshot command's picture
// of the level selection, a level's first frames, a click that reaches a level button
// through the UI's hit test, a tap that reaches a collider in the scene, the key table and
// the player's sound device.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <SDL.h>

#include "app/player/KeyNames.h"
#include "app/player/PointerRouter.h"
#include "app/player/Screenshot.h"
#include "app/runner/Game.h"
#include "app/runner/ScriptArgs.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/sdl/MixerAudioDevice.h"
#include "engine/core/Camera.h"
#include "engine/kits/Joystick.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/gl/PngFile.h"
#include "engine/render/gl/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiLayout.h"
#include "tests/render/GlTestContext.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestWorld.h"

namespace player {
namespace {

using testing_support::Pixels;
using testing_support::Rgba;

// Games built from these options keep their store in memory and move only when a test runs frames,
// so a test sees just the store keys it sets itself.
runner::Game::Options Headless() {
    runner::Game::Options o;
    o.memoryStore = true;
    o.handDrivenClock = true;
    return o;
}

// Lays the whole UI out afresh for the given size and looks the object up among the nodes, so the
// rectangle is in pixels of that size, counted from the bottom left. A wrong path or an object
// that is not laid out marks the test as failed but does not stop it, because the ASSERT macros
// cannot be used in a function that returns a value; the caller then goes on with a default
// rectangle.
engine::UiRect RectOf(engine::World& world, const std::string& path, glm::vec2 screen) {
    engine::GameObject* go = world.Find(path);
    EXPECT_NE(go, nullptr) << path;
    for (const auto& node : engine::UiLayout::Compute(world, screen).nodes())
        if (node.object == go) return node.rect;
    ADD_FAILURE() << path << " is not laid out";
    return {};
}

// The average colour of a small square, its centre given from the bottom left (as UiRect).
Rgba Average(const Pixels& p, glm::vec2 at) {
    // The square is 7 by 7, so 49 pixels are summed and divided as whole numbers. It reaches 3
    // pixels out from its centre, so the point must lie at least that far inside the picture.
    int r = 0, g = 0, b = 0, n = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            // Pixels counts its rows from the top while the point counts from the bottom, so y is
            // flipped: in a picture 720 high, y = 100 is row 619.
            Rgba c =
                p.At(static_cast<int>(at.x) + dx, p.height() - 1 - static_cast<int>(at.y) + dy);
            r += c.r;
            g += c.g;
            b += c.b;
            ++n;
        }
    return {r / n, g / n, b / n, 255};
}

// The strongest channel less the weakest: any grey gives 0, while (200, 100, 50) gives 150. That
// tells a lit button from a locked one whatever their brightness.
int Saturation(const Rgba& c) {
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

// Looks at every fourth pixel both ways, which for 1280 x 720 is 320 * 180 = 57600 samples. The
// result is a lower bound on the colours in the picture, good enough to tell a drawn scene from a
// plain fill.
std::size_t DistinctColours(const Pixels& p) {
    std::set<std::uint32_t> seen;
    for (int y = 0; y < p.height(); y += 4)
        for (int x = 0; x < p.width(); x += 4) {
            Rgba c = p.At(x, y);
            // Red, green and blue are packed into 24 bits, so two samples that differ in alpha
            // alone count as one colour.
            seen.insert(static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b));
        }
    return seen.size();
}

// A point inside a button, off its centre where the number or the lock sits.
glm::vec2 Face(const engine::UiRect& r) {
    // A fifth of the way in from the left edge at half height: a button from x = 100 to x = 200 is
    // sampled at x = 120.
    return {r.min.x + 0.2f * (r.max.x - r.min.x), 0.5f * (r.min.y + r.max.y)};
}

// No store key is set here, so this is the state of a new player: Level1 open, Level2 and Level8
// locked.
TEST(PlayerTest, TheScreenshotShowsTheLevelSelection) {
    runner::Game game(Headless());
    engine::World& world = game.world();
    ASSERT_TRUE(world.scenes().LoadNow("levelselecion"));
    world.RunFrame(0.02);
    world.RunFrame(0.02);

    // The picture goes through a real file, so the test covers the writing of the PNG and the
    // reading back as well as the drawing.
    const std::string file =
        (std::filesystem::temp_directory_path() / "homeday_player_levels.png").string();
    std::string error;
    ASSERT_TRUE(Screenshot::Take(game, file, 1280, 720, &error)) << error;
    auto image = engine::PngFile::Read(file, &error);
    ASSERT_TRUE(image) << error;
    // The decoded pixels are in memory by now, so the file can go before the checks that may fail.
    std::filesystem::remove(file);
    ASSERT_EQ(image->width, 1280);
    ASSERT_EQ(image->height, 720);
    Pixels p(image->width, image->height, image->rgba);

    // A drawn background, not a cleared one.
    EXPECT_GT(DistinctColours(p), 50u);
    // This has to be the size the picture was taken at. A layout for another size would put the
    // sampled points beside the buttons.
    const glm::vec2 screen{1280, 720};
    const engine::UiRect lit = RectOf(world, "Canvas/LevelButtons/Level1", screen);
    const engine::UiRect locked = RectOf(world, "Canvas/LevelButtons/Level2", screen);
    const engine::UiRect locked2 = RectOf(world, "Canvas/LevelButtons/Level8", screen);
    const Rgba litFace = Average(p, Face(lit)), lockedFace = Average(p, Face(locked));
    // The middle of the gap between Level1's right edge and Level2's left edge, at Level1's mid
    // height. It must match neither face; otherwise the samples above could have come from one
    // background instead of from two separate buttons.
    const Rgba between =
        Average(p, {0.5f * (lit.max.x + locked.min.x), 0.5f * (lit.min.y + lit.max.y)});
    // The open level is lit (a coloured face), the locked ones grey and alike.
    EXPECT_GT(Saturation(litFace), Saturation(lockedFace) + 60) << litFace << " " << lockedFace;
    EXPECT_TRUE(lockedFace.Near(Average(p, Face(locked2)), 12));
    EXPECT_FALSE(between.Near(litFace, 30)) << between;
    EXPECT_FALSE(between.Near(lockedFace, 30)) << between;
}

// A suite of its own, because GoogleTest does not let TEST and TEST_F share one suite name. The
// GlTest base supplies Target and Read, which the test needs to draw with its own Renderer.
class PlayerDrawTest : public testing_support::GlTest {};

TEST_F(PlayerDrawTest, ALevelStartsWithItsSceneDrawnAndTheHudHidden) {
    runner::Game game(Headless());
    engine::World& world = game.world();
    // The store is filled before the scene is loaded, so scripts that read it while the level
    // starts already find the values.
    game.store().SetInt("openlevel", 1);
    game.store().SetInt("key", 1);
    ASSERT_TRUE(world.scenes().LoadNow("1"));
    for (int i = 0; i < 10; ++i)
        world.RunFrame(0.02);

    // The target, the Draw call and the UI layout further down all use 1280 x 720, so the layout
    // that is checked is the one for the picture that was drawn.
    Target(1280, 720);
    engine::Renderer renderer(world.scenes().assets());
    renderer.Draw(world, 1280, 720);
    Pixels p = Read();
    // The stats belong to the Draw just made. Without this check a picture made of UI alone could
    // still pass the colour count.
    EXPECT_GT(renderer.stats().meshes, 0);
    EXPECT_GT(DistinctColours(p), 20u);
    // Nothing of the HUD is on screen before the level's start button.
    for (const auto& node : engine::UiLayout::Compute(world, {1280, 720}).nodes())
        EXPECT_EQ(node.object->Path().find("/HUD/"), std::string::npos) << node.object->Path();
}

// A window of 1024 x 768 units on a screen of twice the density, the game letterboxed.
PointerRouter::Screen HighDensity4By3(engine::World& world) {
    PointerRouter::Screen s;
    s.windowSize = {1024, 768};
    s.drawableSize = {2048, 1536};
    // The letterbox is worked out in drawable pixels, not in window units: 2048 wide at 16:9 is
    // 1152 high, which leaves (1536 - 1152) / 2 = 192 rows above and below.
    s.viewport = engine::Renderer::Letterbox(2048, 1536, engine::Renderer::GameAspect(world));
    return s;
}

// The way back from a game pixel to the window point a user would press, so a test can aim at a
// laid out rectangle. The viewport's corner is added first, then the pixels are scaled to window
// units. For HighDensity4By3 the game's centre (1024, 576) becomes framebuffer (1024, 768) and
// then window (512, 384), the middle of the window.
glm::vec2 WindowPointOf(const PointerRouter::Screen& s, glm::vec2 game) {
    const glm::vec2 fb =
        game + glm::vec2(static_cast<float>(s.viewport.x), static_cast<float>(s.viewport.y));
    // Window points count from the top and framebuffer rows from the bottom, so y is subtracted
    // from the drawable height before it is scaled.
    return {fb.x * s.windowSize.x / s.drawableSize.x,
            (s.drawableSize.y - fb.y) * s.windowSize.y / s.drawableSize.y};
}

TEST(PlayerTest, AClickOnALevelButtonGoesThroughTheUiToTheLevel) {
    runner::Game game(Headless());
    engine::World& world = game.world();
    // With openlevel at 3, Level3 can be clicked and Level4 is still locked. The key entry holds
    // the chosen level; it starts at 1 so that a change to 3 shows.
    game.store().SetInt("openlevel", 3);
    game.store().SetInt("key", 1);
    ASSERT_TRUE(world.scenes().LoadNow("levelselecion"));
    world.RunFrame(0.02);

    PointerRouter router;
    const PointerRouter::Screen screen = HighDensity4By3(world);
    router.SetScreen(screen);
    // If the game's aspect were not 16:9 the bars would have another height, and the click meant
    // for a bar below could land in the game, so the test stops here.
    ASSERT_EQ(screen.viewport.y, 192);  // bars above and below
    // The UI is laid out in the game's area, 2048 x 1152 here, and not in the whole drawable, so
    // the button rectangles must be computed for this size before WindowPointOf adds the bar.
    const glm::vec2 gameSize{static_cast<float>(screen.viewport.width),
                             static_cast<float>(screen.viewport.height)};
    // Press and release arrive between two frames at the same point, then one frame runs so that
    // what the click started can show in the store and the active scene.
    auto click = [&](glm::vec2 windowPoint) {
        router.Down(world, windowPoint);
        router.Up(world, windowPoint);
        world.RunFrame(0.02);
    };
    auto centre = [&](const std::string& path) {
        const engine::UiRect r = RectOf(world, path, gameSize);
        return WindowPointOf(screen, 0.5f * (r.min + r.max));
    };

    // A locked level and the letterbox bar do nothing.
    click(centre("Canvas/LevelButtons/Level4"));
    // This is 10 window units from the top, or 20 framebuffer pixels, well inside the bar of 192
    // pixels.
    click({512, 10});
    EXPECT_EQ(game.store().GetInt("key", 0), 1);
    EXPECT_EQ(world.scenes().activeSceneName(), "levelselecion");

    // Computed before the click and kept: the click leaves the level selection, after which the
    // button can no longer be looked up, yet the point is needed again for the pointer check.
    const glm::vec2 level3 = centre("Canvas/LevelButtons/Level3");
    click(level3);
    EXPECT_EQ(game.store().GetInt("key", 0), 3);
    // The click leads to the Loading scene, not straight to the level; which level was chosen is
    // carried by the key entry in the store.
    EXPECT_EQ(world.scenes().activeSceneName(), "Loading");
    // The pointer is reported in the game's pixels, from the bottom left of its area.
    const glm::vec2 reported = world.input().pointerPosition();
    EXPECT_NEAR(reported.x, router.ToGame(level3).x, 0.01);
    EXPECT_NEAR(reported.y, router.ToGame(level3).y, 0.01);
}

// Counts the presses that reach its object. The count is read straight through the component
// pointer, so Describe has no field to declare.
class TouchProbe : public engine::Behaviour {
  public:
    int touches = 0;
    void OnMouseDown() override { ++touches; }
    static void Describe(engine::ClassBuilder<TouchProbe>&) {}
};

TEST(PlayerTest, APressOffTheUiTouchesTheColliderUnderIt) {
    // Built once by a lambda that is called on the spot. Being static, it outlives the TestWorld
    // that is given it, and the game's own classes are registered before the probe is added.
    static const engine::Registry registry = [] {
        engine::Registry r;
        runner::Game::RegisterClasses(r);
        r.Add<TouchProbe>("test::TouchProbe");
        return r;
    }();
    testing_support::TestWorld w(registry);
    engine::World& world = w.world();
    auto& camera = world.CreateGameObject("Camera");
    camera.AddComponent<engine::Camera>();
    // With no rotation the camera looks along +Z, so from z = -10 it has the box at the origin in
    // the middle of its view.
    camera.transform().setPosition({0, 0, -10});
    auto& box = world.CreateGameObject("Box");
    box.AddComponent<engine::BoxCollider>()->isTrigger = true;  // taps reach trigger zones too
    // The probe sits on the same object as the collider, which is the object a hit is delivered
    // to.
    auto* probe = box.AddComponent<TouchProbe>();
    w.Frames(2);

    PointerRouter router;
    PointerRouter::Screen s;
    // The window and drawable sizes keep their defaults, and the test relies on window points then
    // being pixels of the 1280 x 720 viewport: (640, 360) is its centre, where the box is.
    s.viewport = engine::Renderer::Letterbox(1280, 720, 16.0f / 9.0f);
    router.SetScreen(s);
    // Down tells whether the press met something: true over the box, false further down at (40,
    // 40), where neither UI nor collider lies.
    EXPECT_TRUE(router.Down(world, {640, 360}));
    router.Up(world, {640, 360});
    EXPECT_EQ(probe->touches, 0);  // in the next frame's input phase
    w.Frames(1);
    EXPECT_EQ(probe->touches, 1);

    EXPECT_FALSE(router.Down(world, {40, 40}));
    router.Up(world, {40, 40});
    w.Frames(1);
    // Still 1: the press on empty space touched nothing, and the earlier touch was not delivered a
    // second time.
    EXPECT_EQ(probe->touches, 1);
}

TEST(PlayerTest, ADragOffTheUiOrWithTheRightButtonTurnsTheViewAndOneFromTheStickDoesNot) {
    testing_support::TestWorld w;
    // The stick covers 100 to 220 pixels both ways from the bottom left, so its centre is pixel
    // (160, 160). With a window at half the size and y counted from the top that is window point
    // (80, (720 - 160) / 2) = (80, 280).
    w.LoadSceneJson("s", R"({"objects": [{"name": "C",
        "components": [{"type": "engine::Canvas"}], "children": [
          {"name": "Stick", "components": [{"type": "engine::RectTransform", "fields": {
              "anchorMin": [0, 0], "anchorMax": [0, 0],
              "offsetMin": [100, 100], "offsetMax": [220, 220]}},
            {"type": "engine::Joystick", "fields": {"range": 60}}]}]}]})");
    engine::World& world = w.world();
    PointerRouter router;
    PointerRouter::Screen s;
    s.windowSize = {640, 360};  // window units: half the framebuffer's pixels
    s.drawableSize = {1280, 720};
    s.viewport = engine::Renderer::Letterbox(1280, 720, 16.0f / 9.0f);
    router.SetScreen(s);
    // A drag gathered from the router's calls is published by the next frame, so one frame has to
    // run before it is read.
    auto dragged = [&] {
        w.Frames(1);
        return world.input().pointerDrag();
    };

    // A finger on the free area, moved right and up by a tenth of the screen's height.
    router.Down(world, {300, 200}, 1);
    // Two moves within one frame add up. From 300 to 336 is 36 window units, 72 framebuffer
    // pixels, and 72 / 720 = 0.1 of the height. The y falls by the same 36, which is upwards in
    // the window and so counts as +0.1.
    router.Move(world, {318, 182}, 1);
    router.Move(world, {336, 164}, 1);
    glm::vec2 d = dragged();
    EXPECT_NEAR(d.x, 0.1f, 1e-4f);
    EXPECT_NEAR(d.y, 0.1f, 1e-4f);
    EXPECT_EQ(dragged(), glm::vec2(0.0f));  // one frame's worth, once
    router.Up(world, {336, 164}, 1);

    // From the stick (window (80, 280) is its centre): the stick's, not the view's.
    router.Down(world, {80, 280}, 2);
    router.Move(world, {110, 260}, 2);
    EXPECT_EQ(dragged(), glm::vec2(0.0f));
    // From 80 to 110 is 30 window units or 60 pixels, the stick's full range to the right. This
    // shows that the finger was taken by the stick and not merely lost.
    EXPECT_NE(w.Object("C/Stick").GetComponent<engine::Joystick>()->Horizontal(), 0.0f);
    router.Up(world, {110, 260}, 2);

    // The mouse moved with no button, then with the right one held anywhere, the stick too.
    router.Move(world, {80, 300});
    router.Move(world, {100, 300});
    EXPECT_EQ(dragged(), glm::vec2(0.0f));
    router.RightButton(true);
    // 36 units to the right at the same height give 0.1 across and 0 up. The start lies on the
    // stick, yet the view still turns, because the right button does not act on the UI.
    router.Move(world, {136, 300});
    d = dragged();
    EXPECT_NEAR(d.x, 0.1f, 1e-4f);
    EXPECT_NEAR(d.y, 0.0f, 1e-4f);
    router.RightButton(false);
    // Once the button is up, 64 more units of movement must not be added to the view.
    router.Move(world, {200, 300});
    EXPECT_EQ(dragged(), glm::vec2(0.0f));
}

TEST(KeyNamesTest, SdlKeysBecomeTheEngineNames) {
    // The whole list is compared, so the order matters and no extra name may appear. SDLK_AC_BACK
    // answers to Back first and to Escape as well; keys the game does not know give an empty list.
    struct Case {
        SDL_Keycode key;
        std::vector<std::string> names;
    };
    for (const Case& c : std::vector<Case>{
             {SDLK_a, {"A"}},
             {SDLK_z, {"Z"}},
             {SDLK_0, {"0"}},
             {SDLK_9, {"9"}},
             {SDLK_KP_0, {"0"}},
             {SDLK_KP_7, {"7"}},
             {SDLK_F1, {"F1"}},
             {SDLK_F12, {"F12"}},
             {SDLK_ESCAPE, {"Escape"}},
             {SDLK_AC_BACK, {"Back", "Escape"}},
             {SDLK_SPACE, {"Space"}},
             {SDLK_RETURN, {"Return"}},
             {SDLK_KP_ENTER, {"Return"}},
             {SDLK_TAB, {"Tab"}},
             {SDLK_LSHIFT, {"LeftShift"}},
             {SDLK_LEFT, {"Left"}},
             {SDLK_RIGHT, {"Right"}},
             {SDLK_UP, {"Up"}},
             {SDLK_DOWN, {"Down"}},
             {SDLK_CAPSLOCK, {}},
             {SDLK_F13, {}},
             {SDLK_RSHIFT, {}},
         })
        EXPECT_EQ(KeyNames::Names(c.key), c.names) << SDL_GetKeyName(c.key);
}

// The check goes one way: each name a script may use must come from some key, while keys may give
// names that scripts do not use.
TEST(KeyNamesTest, EveryKeyAScriptNamesIsAKeyOfTheKeyboard) {
    std::set<std::string> produced;
    // SDL gives printable keys their ASCII character as keycode, so this range covers letters,
    // digits, space and the control keys. Function keys, arrows and the like have keycodes far
    // above it and are listed by hand in the next loop.
    for (int key = 0; key < 128; ++key)
        for (auto& n : KeyNames::Names(key))
            produced.insert(n);
    for (SDL_Keycode key :
         {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4, SDLK_F5, SDLK_F6, SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10,
          SDLK_F11, SDLK_F12, SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_AC_BACK, SDLK_LSHIFT})
        for (auto& n : KeyNames::Names(key))
            produced.insert(n);
    for (std::string_view name : runner::ScriptArgs::KeyNames())
        EXPECT_TRUE(produced.count(std::string(name))) << name;
}

// A script played in the window types its keys: each name has a key that gives it first.
TEST(KeyNamesTest, EveryNameHasTheKeyThatTypesIt) {
    for (std::string_view name : runner::ScriptArgs::KeyNames()) {
        const SDL_Keycode key = KeyNames::KeyOf(std::string(name));
        ASSERT_NE(key, SDLK_UNKNOWN) << name;
        const std::vector<std::string> names = KeyNames::Names(key);
        ASSERT_FALSE(names.empty()) << name;
        // The first name has to match, not just any of them. The back key also gives Escape, so a
        // KeyOf that returned it for Escape would type Back as the first name.
        EXPECT_EQ(names.front(), name);
    }
    // Matching is exact: F0 and F13 lie just outside F1 to F12, F1x has a tail, and a lower case a
    // is not the name A.
    for (const char* unknown : {"", "F0", "F13", "F1x", "a", "Esc"})
        EXPECT_EQ(KeyNames::KeyOf(unknown), SDLK_UNKNOWN) << unknown;
}

TEST(KeyNamesTest, WasdIsTheAxesAndTheArrowsAreNot) {
    struct Case {
        SDL_Scancode key;
        const char* axis;
        float direction;
    };
    for (const Case& c :
         {Case{SDL_SCANCODE_W, "Vertical", 1}, Case{SDL_SCANCODE_S, "Vertical", -1},
          Case{SDL_SCANCODE_A, "Horizontal", -1}, Case{SDL_SCANCODE_D, "Horizontal", 1}}) {
        // Axes are looked up by scancode, the key's place on the keyboard, so the four walking
        // keys stay together on layouts that print other letters there. A key with no axis gives a
        // null axis name.
        const KeyNames::AxisStep step = KeyNames::Axis(c.key);
        ASSERT_NE(step.axis, nullptr) << SDL_GetScancodeName(c.key);
        EXPECT_STREQ(step.axis, c.axis);
        EXPECT_EQ(step.direction, c.direction);
    }
    // The arrows turn the view on foot (by their names), so they must not walk too.
    for (SDL_Scancode key : {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT,
                             SDL_SCANCODE_RIGHT, SDL_SCANCODE_Q, SDL_SCANCODE_SPACE})
        EXPECT_EQ(KeyNames::Axis(key).axis, nullptr) << SDL_GetScancodeName(key);
}

TEST(MixerAudioDeviceTest, PlaysStopsAndPausesWithoutASoundCard) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing_support::TempAssets assets;
    // Three seconds is long against the few calls that follow, so no sound should run out between
    // being started and being counted.
    assets.Write("sounds/long.json",
                 R"({"notes": [{"wave": "sine", "frequency": 440, "duration": 3}]})");
    // The note has no duration, which makes the recipe invalid.
    assets.Write("sounds/bad.json", R"({"notes": [{"wave": "sine", "frequency": 440}]})");
    testing_support::TestWorld w;
    std::string error;
    auto device = engine::MixerAudioDevice::Create(assets.files(), w.log(), &error);
    ASSERT_NE(device, nullptr) << error;
    // Source a plays a looping clip and one-shots, source b one-shots alone, so that Stop on a can
    // be told apart from stopping everything.
    auto* a = w->CreateGameObject("A").AddComponent<engine::AudioSource>();
    auto* b = w->CreateGameObject("B").AddComponent<engine::AudioSource>();
    a->clip = {"sounds/long"};
    a->loop = true;

    device->Play(*a);
    device->Play(*a);  // replaces its own clip
    device->PlayOneShot(*a, {"sounds/long"}, 0.5f);
    device->PlayOneShot(*b, {"sounds/long"}, 1.0f);
    // One clip of a, one one-shot of a and one of b: the second Play took the place of the first
    // instead of adding to it.
    EXPECT_EQ(device->Playing(), 3);

    device->PauseAll(true);
    EXPECT_TRUE(device->paused());
    device->PlayOneShot(*b, {"sounds/long"}, 1.0f);  // starts paused, as the rest
    device->PauseAll(false);
    // The three from before and the one started during the pause: a sound begun while paused is
    // kept, not dropped.
    EXPECT_EQ(device->Playing(), 4);

    device->Stop(*a);  // its clip and its one-shots
    // Of the four, a had its clip and one one-shot, which leaves the two one-shots of b.
    EXPECT_EQ(device->Playing(), 2);

    // A bad recipe is reported once and stays silent.
    device->PlayOneShot(*b, {"sounds/bad"}, 1.0f);
    device->PlayOneShot(*b, {"sounds/bad"}, 1.0f);
    EXPECT_EQ(w.log().Count("sound \"sounds/bad\" is silent"), 1u);
    EXPECT_EQ(device->Playing(), 2);

    // More sounds than channels: the mixer grows to its cap, then drops the rest.
    for (int i = 0; i < engine::MixerAudioDevice::kMaxChannels + 10; ++i)
        device->PlayOneShot(*b, {"sounds/long"}, 1.0f);
    // Two sounds were already playing and kMaxChannels + 10 were asked for, so at least 12
    // requests found no channel, and the count still stops exactly at the cap.
    EXPECT_EQ(device->Playing(), engine::MixerAudioDevice::kMaxChannels);
}

// The homeday program next to this test program in the build tree.
std::filesystem::path Homeday() {
    // On Linux this link names the running program, so the result does not depend on the working
    // directory. Two steps up drop the program's name and its folder: /b/tests/t leads to
    // /b/app/homeday.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" /
           "homeday";
}

struct ProgramRun {
    // Stays -1 when the command could not be started or did not end by exiting, so it can never be
    // taken for a real exit code, which is 0 to 255.
    int status = -1;
    std::string output;
};

// Runs the command through the shell with its error output joined to its normal output, so
// messages on either stream are found in one string. Paths are put into the command unquoted, so
// they must not hold spaces.
ProgramRun RunShell(const std::string& command) {
    ProgramRun r;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    // Lines longer than the buffer come in pieces and are simply joined. The output is read to its
    // end before pclose, because a program that still writes into a closed pipe would fail.
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
        r.output += buffer.data();
    const int raw = ::pclose(pipe);
    // pclose returns a wait status, not an exit code: an exit with 1 comes back as 256, and
    // WEXITSTATUS holds only when WIFEXITED does.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

TEST(WindowPlayerTest, WithoutADisplayItSaysHowToPlayWithoutAWindow) {
    const std::filesystem::path homeday = Homeday();
    ASSERT_TRUE(std::filesystem::exists(homeday)) << "build the homeday target: " << homeday;
    // Both display variables are removed and SDL is held to X11, so no window can be opened even
    // when the tests run on a desktop.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ";

    // Left to choose, SDL falls back to a driver that draws nowhere: that is no display
    // either, or the window would run unseen until killed.
    for (const std::string& env :
         {noDisplay, std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ")}) {
        // If the program ran on unseen, timeout would end it after 30 seconds and return 124, so
        // the check for status 1 fails instead of the test hanging.
        ProgramRun window = RunShell("timeout 30 " + env + homeday.string() + " --memory-store");
        EXPECT_EQ(window.status, 1) << env << window.output;
        // The text stops at the bracket because the reason that follows it may differ between the
        // two environments.
        EXPECT_NE(window.output.find("homeday: no display available ("), std::string::npos)
            << window.output;
        EXPECT_NE(window.output.find("run the game without a window with --headless, for "
                                     "example: homeday --headless --scene splash "
                                     "--frames 600"),
                  std::string::npos)
            << window.output;
    }

    const std::string file =
        (std::filesystem::temp_directory_path() / "homeday_no_display.png").string();
    ProgramRun shot =
        RunShell(noDisplay + homeday.string() + " --memory-store --screenshot " + file);
    EXPECT_EQ(shot.status, 1) << shot.output;
    EXPECT_NE(shot.output.find("homeday: no screenshot: no display available"), std::string::npos)
        << shot.output;
    // A refused screenshot must not leave an empty or partial picture behind.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(WindowPlayerTest, PlaysFramesInAWindowAndQuits) {
    const std::filesystem::path homeday = Homeday();
    ASSERT_TRUE(std::filesystem::exists(homeday)) << "build the homeday target: " << homeday;
    // Sound goes to SDL's dummy driver, while the video driver is left to the environment, so this
    // test needs a display to run on.
    ProgramRun run =
        RunShell("SDL_AUDIODRIVER=dummy " + homeday.string() + " --memory-store --frames 30");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("played 30 frame(s), scene \"splash\""), std::string::npos)
        << run.output;
    // The exit code alone is not enough: a run can finish its frames with 0 and still have logged
    // an error on the way.
    EXPECT_EQ(run.output.find("error:"), std::string::npos) << run.output;
}

// A run that asked to be recorded does not start when its recording cannot be written.
TEST(WindowPlayerTest, ARecordingThatCannotBeWrittenIsRefusedBeforeThePlay) {
    const std::filesystem::path homeday = Homeday();
    ASSERT_TRUE(std::filesystem::exists(homeday)) << "build the homeday target: " << homeday;
    // A plain file stands where the recording's folder would have to be, so making that folder
    // must fail, whatever rights the user has.
    const std::filesystem::path plain =
        std::filesystem::temp_directory_path() / "homeday_record_plain_file";
    std::ofstream(plain) << "x";
    ProgramRun run =
        RunShell("SDL_AUDIODRIVER=dummy " + homeday.string() +
                 " --memory-store --frames 30 --record " + (plain / "run.txt").string());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Recording failed: cannot make the folder " + plain.string()),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("homeday: cannot record the run"), std::string::npos) << run.output;
    // The summary line of a finished run is absent, which shows that the refusal came before the
    // play and not after it.
    EXPECT_EQ(run.output.find("played "), std::string::npos) << run.output;
    std::filesystem::remove(plain);
}

}  // namespace
}  // namespace player
