// The size of the game's drawn area: the 16:9 (9:16) area between bars, or the whole window
// for a scene that fills it, and the scene file's setting that asks for that.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Screen.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TestWorld;

// Checks how Screen turns a window size into the area the game draws in, using the platform's
// orientation and the loaded scene's fillWindow setting. The table test sets up the platform
// service, the scene and the window size in turn and then reads the area. The other tests cover
// the size before a window is known and a setting of the wrong type.
TEST(ScreenTest, TheDrawnAreaFollowsTheSceneAndTheOrientation) {
    struct Case {
        const char* scene;
        ScreenOrientation orientation;
        int windowWidth, windowHeight;
        Viewport area;
    };
    // For 2400x1080 the full height allows 1080 * 16 / 9 = 1920 across, leaving 480, so 240 on
    // each side. For 2048x1536 the width is the limit: 2048 * 9 / 16 = 1152, with 192 above and
    // below. Portrait swaps the ratio: 1080 * 16 / 9 = 1920 high, with 240 at each end.
    const Case cases[] = {
        {R"({"objects": []})", ScreenOrientation::LandscapeLeft, 1280, 720, {0, 0, 1280, 720}},
        {R"({"objects": []})", ScreenOrientation::LandscapeLeft, 2400, 1080, {240, 0, 1920, 1080}},
        {R"({"objects": []})", ScreenOrientation::LandscapeLeft, 2048, 1536, {0, 192, 2048, 1152}},
        {R"({"objects": []})", ScreenOrientation::Portrait, 1080, 2400, {0, 240, 1080, 1920}},
        {R"({"fillWindow": false, "objects": []})",
         ScreenOrientation::LandscapeLeft,
         2400,
         1080,
         {240, 0, 1920, 1080}},
        // A scene that fills the window reports the whole of it, whatever its shape.
        {R"({"fillWindow": true, "objects": []})",
         ScreenOrientation::LandscapeLeft,
         2400,
         1080,
         {0, 0, 2400, 1080}},
        {R"({"fillWindow": true, "objects": []})",
         ScreenOrientation::LandscapeLeft,
         2048,
         1536,
         {0, 0, 2048, 1536}},
        {R"({"fillWindow": true, "objects": []})",
         ScreenOrientation::Portrait,
         1080,
         2400,
         {0, 0, 1080, 2400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.windowWidth) + "x" +
                     std::to_string(c.windowHeight));
        TestWorld world;
        DesktopPlatform platform(world.log());
        platform.SetOrientation(c.orientation);
        // Screen is given only the world, so the orientation reaches it through this service.
        world->SetService<Platform>(&platform);
        world.LoadSceneJson("s", c.scene);
        Screen screen(world.world());
        screen.SetWindowSize(c.windowWidth, c.windowHeight);
        const Viewport v = screen.Area();
        EXPECT_EQ(v.x, c.area.x);
        EXPECT_EQ(v.y, c.area.y);
        // width() and height() are those of the drawn area; the window's own size has separate
        // getters.
        EXPECT_EQ(screen.width(), c.area.width);
        EXPECT_EQ(screen.height(), c.area.height);
        // The platform is a local declared after the world, so it is destroyed first. Without this
        // the world would hold a dangling pointer during its own teardown.
        world->SetService<Platform>(nullptr);
    }
}

TEST(ScreenTest, ItStartsAtTheRunnersDefaultSizeAndNeverReportsAnEmptyWindow) {
    TestWorld world;
    Screen screen(world.world());
    EXPECT_EQ(screen.width(), Screen::kDefaultWidth);
    EXPECT_EQ(screen.height(), Screen::kDefaultHeight);
    screen.SetWindowSize(0, -5);  // a minimised window
    // Zero and negative sizes are both raised to 1.
    EXPECT_EQ(screen.windowWidth(), 1);
    EXPECT_EQ(screen.windowHeight(), 1);
    // Fitting 16:9 into a 1x1 window gives a height of 0.56, which must not be cut down to 0.
    EXPECT_GE(screen.width(), 1);
    EXPECT_GE(screen.height(), 1);
}

TEST(ScreenTest, FillWindowMustBeTrueOrFalse) {
    TestWorld world;
    // Text is not converted to a boolean, and the mistake is reported once.
    const auto errors = world.TryLoadSceneJson("s", R"({"fillWindow": "yes", "objects": []})");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].Format().find("\"fillWindow\" is true or false"), std::string::npos);
}

}  // namespace
}  // namespace engine
