/*
 * Draws UI scenes with the painter into a GL target and checks the pixels that come back. A test
 * loads a small scene into the fixture's world, runs frames first where components need time, then
 * calls the fixture's Draw, which clears, paints and reads the target. At turns layout
 * coordinates, counted from the bottom, into rows counted from the top. Positive and negative
 * samples are paired, so that neither an empty picture nor a flooded one passes.
 */
#include "engine/render/gl/UiPainter.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/kits/SquaredScreenFader.h"
#include "engine/platform/AssetFiles.h"
#include "engine/render/gl/PngFile.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/render/GlTestContext.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::Rgba;

// The scenes written out here use the same 320 x 180 as their reference resolution, so one layout
// unit is one target pixel and the offsets in the JSON can be read as pixel coordinates.
constexpr int kW = 320, kH = 180;

class UiPainterTest : public testing_support::GlTest {
  protected:
    // A fatal failure in the base SetUp ends only that function, so it is asked for here before GL
    // is used. The texture cache comes first because the painter is built on a reference to it.
    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure()) return;
        Target(kW, kH);
        textures_ = std::make_unique<engine::TextureCache>(assets_);
        painter_ = std::make_unique<engine::UiPainter>(assets_, *textures_);
    }
    // Runs in the reverse order of SetUp: the painter goes before the cache it refers to, and both
    // before the base class takes down its part. After an early return from SetUp the pointers are
    // null, and resetting them does nothing.
    void TearDown() override {
        painter_.reset();
        textures_.reset();
        GlTest::TearDown();
    }
    // Draws over a black target; the canvas is 4 times smaller than the screen.
    testing_support::Pixels Draw(engine::World& world) {
        // Cleared on each call, since several tests draw more than once and would otherwise find
        // pixels of the previous picture.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The size is read from the target at each call, so a test may switch to another target
        // after SetUp, as the full HUD test does.
        calls_ = painter_->Draw(world, {0, 0, target_->width(), target_->height()});
        return Read();
    }
    // Pixels count from the top; layout from the bottom.
    static Rgba At(const testing_support::Pixels& p, int x, int yFromBottom) {
        // Layout row 0 is picture row 179, and row 90 is picture row 89. This holds only for a
        // target kH pixels high.
        return p.At(x, kH - 1 - yFromBottom);
    }
    // A flat panel in one colour covering the left half, 40 reference pixels in from its edges.
    void Panel(const std::string& extra = "") {
        // The left half is x 0..160, so with the offsets the panel covers x 40..120 and y 40..140,
        // with its centre at (80, 90). The extra text lands inside the "fields" object right after
        // the colour, so it must begin with a comma.
        w.LoadSceneJson("s", R"({"objects": [{"name": "C", "components": [{"type": "engine::Canvas",
            "fields": {"referenceResolution": [320, 180]}}], "children": [
            {"name": "P", "components": [{"type": "engine::RectTransform", "fields": {
               "anchorMin": [0, 0], "anchorMax": [0.5, 1], "offsetMin": [40, 40], "offsetMax": [-40, -40]}},
             {"type": "engine::Image", "fields": {"color": [0.2, 0.6, 1, 1])" +
                                 extra + "}}]}]}]}");
    }

    testing_support::TestWorld w;
    engine::AssetFiles assets_{engine::AssetFiles::DefaultRoot()};
    std::unique_ptr<engine::TextureCache> textures_;
    std::unique_ptr<engine::UiPainter> painter_;
    // What the painter returned for the latest Draw; the next Draw overwrites it.
    int calls_ = 0;
};

TEST_F(UiPainterTest, APanelIsDrawnInItsColourInsideItsRect) {
    Panel();
    const auto px = Draw(w.world());
    EXPECT_TRUE(At(px, 80, 90).Near(Rgba::Of({0.2f, 0.6f, 1, 1}))) << At(px, 80, 90);
    EXPECT_TRUE(At(px, 20, 90).Near({0, 0, 0, 255})) << At(px, 20, 90);    // left of it
    EXPECT_TRUE(At(px, 200, 90).Near({0, 0, 0, 255})) << At(px, 200, 90);  // right half
    EXPECT_EQ(calls_, 1);
    // Off: nothing.
    w.Object("C/P").GetComponent<engine::Image>()->setEnabled(false);
    EXPECT_TRUE(At(Draw(w.world()), 80, 90).Near({0, 0, 0, 255}));
}

TEST_F(UiPainterTest, ASpriteWithoutALookIsAPlainPanelAndIsWarnedAboutOnce) {
    Panel(R"(, "sprite": "ui/no_such_look")");
    auto px = Draw(w.world());
    EXPECT_TRUE(At(px, 80, 90).Near(Rgba::Of({0.2f, 0.6f, 1, 1}))) << At(px, 80, 90);
    // A second picture with the same unknown sprite: a warning repeated per frame would make the
    // count below 2.
    Draw(w.world());
    EXPECT_EQ(w.log().Count("UI: no look \"no_such_look\" in ui/looks.json for 'C/P'"), 1u);
    // A look of the shipped file draws its own shape: the touch area draws nothing.
    w.Object("C/P").GetComponent<engine::Image>()->sprite.name = "ui/touch_area";
    // The sprite name was changed on the live component, without loading the scene again, so the
    // painter has to look the name up afresh.
    px = Draw(w.world());
    EXPECT_TRUE(At(px, 80, 90).Near({0, 0, 0, 255})) << At(px, 80, 90);
}

TEST_F(UiPainterTest, AMissingOrBadLookFileLeavesPlainPanelsAndIsToldOnce) {
    const struct {
        const char* file;  // nullptr: no look file
        engine::LogLevel level;
        const char* log;
    } cases[] = {
        {nullptr, engine::LogLevel::Warning, "UI: no look file"},
        {R"({"looks": {"pause": {"shape": "glow", "colour": [2, 0, 0]}}})", engine::LogLevel::Error,
         "UI: ui/looks.json: looks.pause.colour: expected 3 or 4 numbers"},
    };
    // Each case has its own world and log but shares the fixture's painter. The second case passes
    // only if the painter does not hold on to the missing file of the first.
    for (const auto& c : cases) {
        testing_support::TestWorld world;
        testing_support::TempAssets assets;
        if (c.file) assets.Write("ui/looks.json", c.file);
        // The painter was built with the shipped files, so the look file of the case can reach it
        // only through the world's scene manager.
        world->scenes().SetAssets(assets.files());
        world.LoadSceneJson("s",
                            R"({"objects": [{"name": "C", "components": [{"type": "engine::Canvas",
            "fields": {"referenceResolution": [320, 180]}}], "children": [
            {"name": "P", "components": [{"type": "engine::RectTransform", "fields": {
               "anchorMin": [0, 0], "anchorMax": [0.5, 1], "offsetMin": [40, 40], "offsetMax": [-40, -40]}},
             {"type": "engine::Image", "fields": {"color": [0.2, 0.6, 1, 1], "sprite": "ui/pause"}}]}]}]})");
        const auto px = Draw(world.world());
        Draw(world.world());
        EXPECT_TRUE(At(px, 80, 90).Near(Rgba::Of({0.2f, 0.6f, 1, 1}))) << c.log;
        std::string lines;
        for (const auto& line : world.log().Lines())
            lines += engine::Log::Format(line) + "\n";
        int told = 0;
        // Level and text must both match: the right words logged at another level are not counted,
        // and the test then shows the whole log.
        for (const auto& line : world.log().Lines())
            told += line.level == c.level && line.text.find(c.log) != std::string::npos;
        EXPECT_EQ(told, 1) << lines;
        EXPECT_EQ(world.log().Count("no look \"pause\""), 0u) << lines;  // the file is at fault
    }
}

TEST_F(UiPainterTest, TheFillAmountCutsThePanelFromTheLeft) {
    Panel(R"(, "fillAmount": 0.5)");
    const auto px = Draw(w.world());
    // The panel spans x 40..120: filled to 80.
    EXPECT_GT(At(px, 60, 90).Brightness(), 300);
    // Both samples lie 20 px from the cut at x 80, so rounding at the edge cannot decide the
    // result.
    EXPECT_LT(At(px, 100, 90).Brightness(), 10);
}

TEST_F(UiPainterTest, ANonInteractableButtonLooksDisabled) {
    Panel();
    w.Object("C/P").AddComponent<engine::Button>();
    const int normal = At(Draw(w.world()), 80, 90).Brightness();
    w.Object("C/P").GetComponent<engine::Button>()->interactable = false;
    const int disabled = At(Draw(w.world()), 80, 90).Brightness();
    // Compared with the same panel while interactable, not with a fixed colour, so the exact
    // disabled tint may change as long as it stays below two thirds.
    EXPECT_LT(disabled, normal * 2 / 3);
}

TEST_F(UiPainterTest, ATextsPixelsLieInsideItsRect) {
    w.LoadSceneJson("s", R"({"objects": [{"name": "C", "components": [{"type": "engine::Canvas",
        "fields": {"referenceResolution": [320, 180]}}], "children": [
        {"name": "T", "components": [{"type": "engine::RectTransform", "fields": {
           "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "offsetMin": [-60, -20], "offsetMax": [60, 20]}},
         {"type": "engine::Text", "fields": {"text": "HOME", "fontSize": 24,
                                             "alignment": "MiddleLeft"}}]}]}]})");
    const auto px = Draw(w.world());
    // minX starts at the full width, so a picture without bright pixels also fails the alignment
    // check at the end.
    int inside = 0, outside = 0, minX = kW;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Skips the background and the dim pixels at the edges of the letters.
            if (At(px, x, y).Brightness() < 200) continue;
            // The offsets of 60 and 20 around the centre (160, 90) give x 100..220 and y 70..110;
            // the upper bounds are exclusive, so x 219 is the last column inside.
            const bool in = x >= 100 && x < 220 && y >= 70 && y < 110;
            (in ? inside : outside)++;
            minX = std::min(minX, x);
        }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
    EXPECT_LT(minX, 106);  // aligned to the left edge
}

// Bright pixels inside and outside a rect given in layout pixels.
std::pair<int, int> InsideOutside(const testing_support::Pixels& px, int x0, int y0, int x1, int y1,
                                  int brightness = 200) {
    int inside = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The same flip as At, written out because a free function cannot reach the fixture's
            // protected member.
            if (px.At(x, kH - 1 - y).Brightness() < brightness) continue;
            (x >= x0 && x < x1 && y >= y0 && y < y1 ? inside : outside)++;
        }
    return {inside, outside};
}

TEST_F(UiPainterTest, ALongTextWrapsAndShrinksIntoItsRectWhenItFits) {
    for (const bool fit : {false, true}) {
        SCOPED_TRACE(fit ? "best fit" : "plain");
        // The literal stops after "wrap": and each case supplies the value, the second adding the
        // best fit fields. Loading again must also replace the first text, whose overflow would
        // otherwise count in the second run.
        w.LoadSceneJson(
            "s", std::string(R"({"objects": [{"name": "C", "components": [{"type": "engine::Canvas",
            "fields": {"referenceResolution": [320, 180]}}], "children": [
            {"name": "T", "components": [{"type": "engine::RectTransform", "fields": {
               "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "offsetMin": [-60, -20], "offsetMax": [60, 20]}},
             {"type": "engine::Text", "fields": {"text": "Brush your teeth in the bathroom upstairs",
              "fontSize": 24, "alignment": "MiddleLeft", "wrap": )") +
                     (fit ? "true, \"bestFit\": true, \"minFontSize\": 8" : "false") + "}}]}]}]}");
        const auto [inside, outside] = InsideOutside(Draw(w.world()), 100, 70, 220, 110);
        EXPECT_GT(inside, 50);
        if (fit)
            EXPECT_EQ(outside, 0);
        else
            EXPECT_GT(outside, 50);  // what the objective list showed before
    }
}

TEST_F(UiPainterTest, TheMinimapDrawsInsideItsFrameOnly) {
    w.LoadSceneJson("s", R"({"objects": [
        {"name": "Player", "tag": "Player"},
        {"name": "Wall", "position": [0, 1, 3], "components": [
            {"type": "engine::BoxCollider", "fields": {"size": [100, 2, 1]}}]},
        {"name": "Camera", "position": [0, 2, -3], "components": [{"type": "engine::Camera"}]},
        {"name": "C", "components": [{"type": "engine::Canvas",
            "fields": {"referenceResolution": [320, 180]}}], "children": [
            {"name": "Minimap", "components": [{"type": "engine::RectTransform", "fields": {
               "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "offsetMin": [-40, -40], "offsetMax": [40, 40]}},
             {"type": "engine::Image", "fields": {"sprite": "ui/minimap_frame", "color": [1, 1, 1, 0]}},
             {"type": "engine::HudNavigationSystem", "fields": {"playerTag": "Player",
               "minimapRange": 10, "minimapWallColor": [1, 1, 1, 1],
               "minimapBackground": [0, 0, 0, 0]}}]}]}]})");
    w.Frames(1);
    const auto px = Draw(w.world());
    // The frame is 40 px to each side of (160, 90), hence 120..200 by 50..130. The high threshold
    // keeps only nearly white pixels such as the wall's.
    const auto [inside, outside] = InsideOutside(px, 120, 50, 200, 130, 600);
    EXPECT_GT(inside, 80);  // the wall across the map, above its centre, and the player
    EXPECT_EQ(outside, 0);  // the 100 m wall is cut at the frame
    // 3 m of 10 ahead: 0.3 of the 36 px from the centre to the frame inside its 4 px border.
    EXPECT_GT(At(px, 160, 101).Brightness(), 600);
    // 15 px below the centre is behind the player, where the scene has no wall and the map's
    // background is transparent.
    EXPECT_LT(At(px, 160, 75).Brightness(), 100);
}

TEST_F(UiPainterTest, TheFaderCoversTheScreenAsItsCoverageGrows) {
    Panel();
    auto* fader = w->CreateGameObject("Fader").AddComponent<engine::SquaredScreenFader>();
    // Set before the first frame runs, so that the fader starts out covering everything.
    fader->startCoverage = 1;
    w.Frames(1);
    auto px = Draw(w.world());
    EXPECT_TRUE(At(px, 80, 90).Near({0, 0, 0, 255}));  // the panel is under the cover
    // Black could also be the cleared target with nothing drawn, so the cover is made white to
    // prove that it is painted, out to opposite corners.
    fader->fadeColor = {1, 1, 1, 1};
    px = Draw(w.world());
    for (auto [x, y] : {std::pair{0, 0}, {319, 179}, {160, 90}, {80, 90}})
        EXPECT_TRUE(At(px, x, y).Near({255, 255, 255, 255})) << x << "," << y;
    fader->FadeOut(1.0f);
    w.RunFor(0.5);
    px = Draw(w.world());
    int white = 0;
    // The panel's own colour is too dark to pass 700, so this counts the cover alone. Halfway
    // through the fade it must still show but fill less than 43200 of the 57600 pixels.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            white += At(px, x, y).Brightness() > 700;
    EXPECT_GT(white, 0);
    EXPECT_LT(white, kW * kH * 3 / 4);
    // Makes 1.1 s in all, past the 1 s fade, so the panel must be back in its plain colour.
    w.RunFor(0.6);
    EXPECT_TRUE(At(Draw(w.world()), 80, 90).Near(Rgba::Of({0.2f, 0.6f, 1, 1})));
}

TEST_F(UiPainterTest, AFullHudTakesFewDrawCalls) {
    engine::GameObject* hud = w->scenes().InstantiateTemplate("hud", nullptr);
    ASSERT_NE(hud, nullptr);
    w.Frames(1);
    // Switches on parts of the HUD, so that the draw call limit is tested on a crowded screen.
    hud->Find("PopCanvas")->GetComponent<engine::Canvas>()->setEnabled(true);
    for (const char* path : {"PopCanvas/PausePopup", "HUD/ActionButton", "PlayerControls/SitInCar"})
        hud->Find(path)->SetActive(true);
    // The level's opening fade would hide it all.
    while (auto* fader = w->FindObjectOfType<engine::SquaredScreenFader>())
        fader->gameObject().SetActive(false);
    w.Frames(1);
    Target(1280, 720);
    const auto px = Draw(w.world());
    EXPECT_GT(calls_, 0);
    EXPECT_LT(calls_, 40);
    // With the variable set, the picture is also written to the file it names, for looking at; the
    // checks do not depend on it.
    if (const char* shot = std::getenv("HOMEDAY_UI_SHOT")) {
        engine::PngFile::Image image{px.width(), px.height(), px.rgba()};
        engine::PngFile::Write(shot, image, nullptr);
    }
    // Drawn again after the context is lost: everything is rebuilt.
    painter_->ForgetGpuObjects();
    Draw(w.world());
    // Draw has replaced calls_, so this speaks for the picture made after the painter dropped its
    // GL objects.
    EXPECT_GT(calls_, 0);
}

}  // namespace
