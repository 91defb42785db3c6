// The screen fitter's table: ratios compared to two decimals, every match applied in list
// order (the last wins), entries without a ratio skipped.
#include "hiddenobject/KelmAspectRatios.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/hiddenobject/SearchWorld.h"

namespace {

using hiddenobject::CustomAspects;
using hiddenobject::KelmAspectRatios;

// Builds a table entry whose values all follow from size, so one number tells which entry was
// applied. Size 6 gives camera size 6, background scale (6, 7) and a top bar at (0, 5); the
// differing x and y would reveal a swap.
CustomAspects Entry(float w, float h, float size) {
    CustomAspects e;
    e.aspect = {w, h};
    e.cameraSize = size;
    e.backgroundScale = {size, size + 1};
    e.topBarPosition = {0, size - 1};
    return e;
}

// A camera with the fitter, a background and a top bar. The z values 7 and 9 are distinctive
// because a fit must keep them. The table is still empty during the constructor's frame, so the
// scene stays as authored until a test fills customAspect and calls Fit itself.
struct FitRig {
    hiddenobject_test::SearchWorld s;
    engine::GameObject& camera = s.Make("Camera");
    engine::Camera* cam = camera.AddComponent<engine::Camera>();
    engine::GameObject& background = s.Make("Background");
    engine::GameObject& topBar = s.Make("TopBar");
    KelmAspectRatios* fit = camera.AddComponent<KelmAspectRatios>();
    FitRig() {
        fit->backgroundObject = &background;
        fit->topBarObject = &topBar;
        background.transform().localScale = {1, 1, 7};
        topBar.transform().setPosition({3, 3, 9});
        s.Frames(1);
    }
};

TEST(AspectRatios, TheScreenPicksTheEntryOfItsRatioToTwoDecimals) {
    struct Case {
        int width, height;
        std::vector<CustomAspects> table;
        float size;  // 5: the camera as authored
    };
    const std::vector<Case> cases{
        {2400, 1080, {Entry(16, 9, 6), Entry(18, 9, 7)}, 5},
        {2400, 1080, {Entry(16, 9, 6), Entry(18, 9, 7), Entry(20, 9, 8)}, 8},
        {1920, 1080, {Entry(16, 9, 6), Entry(18, 9, 7)}, 6},
        {2048, 1536, {Entry(16, 9, 6), Entry(4, 3, 9)}, 9},
        {2340, 1080, {Entry(19.5f, 9, 4), Entry(20, 9, 8)}, 4},
        {2160, 1080, {Entry(18, 9, 7), Entry(2, 1, 3)}, 3},  // the last match wins
    };
    for (const Case& c : cases) {
        FitRig r;
        r.fit->customAspect = c.table;
        // Both sides are cast before dividing. In whole numbers 2400/1080 would be 2 and would
        // wrongly match 18:9.
        r.fit->Fit(static_cast<float>(c.width) / static_cast<float>(c.height));
        EXPECT_FLOAT_EQ(r.cam->orthographicSize, c.size) << c.width << "x" << c.height;
        // No entry uses size 5, so it can stand for "no match", where the background and top bar
        // must be untouched too.
        if (c.size == 5) {
            EXPECT_EQ(r.background.transform().localScale, glm::vec3(1, 1, 7));
            EXPECT_EQ(r.topBar.transform().position(), glm::vec3(3, 3, 9));
        } else {
            EXPECT_EQ(r.background.transform().localScale, glm::vec3(c.size, c.size + 1, 7));
            EXPECT_EQ(r.topBar.transform().position(), glm::vec3(0, c.size - 1, 9));
        }
    }
}

TEST(AspectRatios, EntriesWithoutARatioAreSkippedWithOneWarning) {
    FitRig r;
    // 16/0 is infinite and 0/0 is not a number. Both entries share one warning, and the good entry
    // behind them is still reached.
    r.fit->customAspect = {Entry(16, 0, 6), Entry(0, 0, 7), Entry(16, 9, 4)};
    r.fit->Fit(16.0f / 9.0f);
    EXPECT_FLOAT_EQ(r.cam->orthographicSize, 4);
    EXPECT_EQ(r.s.Warnings("has no ratio"), 1u);
}

TEST(AspectRatios, AScreenWithoutSizeLeavesTheSceneAsAuthored) {
    FitRig r;
    r.fit->customAspect = {Entry(16, 9, 6)};
    // Not a number is what a 0 by 0 screen would give as its ratio, and 0 is a screen without
    // width. Each call warns, hence the count of 2.
    r.fit->Fit(std::nanf(""));
    r.fit->Fit(0.0f);
    EXPECT_FLOAT_EQ(r.cam->orthographicSize, 5);
    EXPECT_EQ(r.s.Warnings("the screen has no size"), 2u);
}

TEST(AspectRatios, WithoutBackgroundOrTopBarOnlyTheCameraChanges) {
    FitRig r;
    // The references are cleared after the rig's frame, so it is Fit itself that has to cope with
    // null.
    r.fit->backgroundObject = nullptr;
    r.fit->topBarObject = nullptr;
    r.fit->customAspect = {Entry(16, 9, 6)};
    r.fit->Fit(16.0f / 9.0f);
    EXPECT_FLOAT_EQ(r.cam->orthographicSize, 6);
}

}  // namespace

namespace {

TEST(AspectRatios, AtStartTheScreenOfAWindowFillingSceneChoosesTheEntry) {
    struct Case {
        int width, height;
        bool fills;
        float size;
    };
    // Letterboxed, the game's area stays 16:9 whatever the window.
    for (const Case& c :
         {Case{2400, 1080, true, 8}, Case{2400, 1080, false, 6}, Case{1920, 1080, true, 6}}) {
        hiddenobject_test::SearchWorld s;
        // The window and the table are set before the first frame because the fitter reads them at
        // start; no test code calls Fit here. At 2400x1080 a filling scene is 20:9 and takes size
        // 8, while a letterboxed one is 16:9 and takes size 6.
        s.world().activeScene().SetFillsWindow(c.fills);
        s.screen().SetWindowSize(c.width, c.height);
        engine::GameObject& camera = s.Make("Camera");
        auto* cam = camera.AddComponent<engine::Camera>();
        auto* fit = camera.AddComponent<KelmAspectRatios>();
        fit->customAspect = {Entry(16, 9, 6), Entry(20, 9, 8)};
        s.Frames(1);
        // cameraObject was never assigned, so the fitter has found the camera on its own object.
        EXPECT_EQ(fit->cameraObject.Get(), cam);
        EXPECT_FLOAT_EQ(cam->orthographicSize, c.size) << c.width << " fills " << c.fills;
    }
}

}  // namespace
