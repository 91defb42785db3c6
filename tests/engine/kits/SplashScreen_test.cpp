// The splash kit: each page for its time in game time, a press that ends a page early,
// and the next scene requested once after the last page.
#include "engine/kits/SplashScreen.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TestWorld;

class SplashScreenTest : public testing::Test {
  protected:
    void SetUp() override {
        assets.Scene("Menu", R"({"objects": []})");
        w->scenes().SetAssets(assets.files());
        w.LoadSceneJson("splash", R"({"objects": [
            {"name": "Splash", "components": [{"type": "engine::SplashScreen", "fields": {
                "pages": ["Canvas/One", "Canvas/Two", "Canvas/Three"],
                "pageSeconds": 0.5, "nextScene": "Menu"}}]},
            {"name": "Canvas", "components": [{"type": "engine::Canvas"}], "children": [
                {"name": "One"}, {"name": "Two"}, {"name": "Three"}]}]})");
        splash = w.Object("Splash").GetComponent<SplashScreen>();
    }
    std::string Shown() {
        std::string shown;
        for (const char* name : {"One", "Two", "Three"})
            if (w.Object(std::string("Canvas/") + name).activeSelf()) shown += name;
        return shown;
    }
    int Loads() {
        int n = 0;
        for (const auto& line : w.log().Lines())
            n += line.text == "splash: loading Menu";
        return n;
    }

    testing_support::TempAssets assets;
    TestWorld w;
    SplashScreen* splash = nullptr;
};

TEST_F(SplashScreenTest, EachPageShowsForItsTimeThenTheNextSceneLoadsOnce) {
    w.Frames(1);
    EXPECT_EQ(Shown(), "One");
    w.Frames(24);
    EXPECT_EQ(Shown(), "One");
    w.Frames(1);  // 0.5 s after the first frame
    EXPECT_EQ(Shown(), "Two");
    w.Frames(25);
    EXPECT_EQ(Shown(), "Three");
    w.Frames(24);
    EXPECT_EQ(w->scenes().activeSceneName(), "splash");
    w.Frames(1);
    EXPECT_EQ(w->scenes().activeSceneName(), "Menu");
    EXPECT_EQ(Loads(), 1);
}

TEST_F(SplashScreenTest, APressEndsThePageShownAndTheLastPressLoadsTheNextScene) {
    w.Frames(1);
    splash->Skip();
    EXPECT_EQ(Shown(), "Two");
    // The new page gets its whole time.
    w.Frames(24);
    EXPECT_EQ(Shown(), "Two");
    splash->Skip();
    splash->Skip();
    splash->Skip();  // nothing left to end
    w.Frames(1);
    EXPECT_EQ(w->scenes().activeSceneName(), "Menu");
    EXPECT_EQ(Loads(), 1);
}

}  // namespace
}  // namespace engine
