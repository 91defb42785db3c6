// The shipped splash and menu scenes as a player meets them: the cross-promotion panel lies
// above the splash pages and takes the presses that land on it; the menu's share button
// reaches the recorded Android bridge.
#include <gtest/gtest.h>

#include "app/runner/Game.h"
#include "engine/kits/SplashScreen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiPointer.h"
#include "frontend/splashgame.h"

namespace runner {
namespace {

constexpr glm::vec2 kScreen{1280, 720};

class FrontendScenesTest : public ::testing::Test {
  protected:
    FrontendScenesTest() : game(Options()) {}
    static Game::Options Options() {
        Game::Options o;
        o.memoryStore = true;
        o.handDrivenClock = true;
        return o;
    }
    engine::World& world() { return game.world(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world().RunFrame(0.02);
    }
    void Click(glm::vec2 at) {
        pointer.PointerDown(world(), at, kScreen);
        pointer.PointerUp(world(), at, kScreen);
        Frames(1);
    }
    template <class T>
    T& Find(const std::string& path) {
        engine::GameObject* go = world().activeScene().FindPath(path);
        if (!go) throw std::runtime_error("no " + path);
        return *go->GetComponent<T>();
    }

    Game game;
    engine::UiPointer pointer;
};

TEST_F(FrontendScenesTest, APressOnTheCrossPromotionPanelGoesToItNotToThePageBelow) {
    ASSERT_TRUE(world().scenes().LoadNow("splash"));
    Frames(1);
    auto& splash = Find<engine::SplashScreen>("Splash");
    auto& links = Find<frontend::splashgame>("Splash");
    ASSERT_EQ(splash.page(), 0u);
    Click({1184, 90});  // the panel's next button, over the first page
    EXPECT_EQ(links.a, 1);
    EXPECT_EQ(splash.page(), 0u);
    Click({1050, 160});  // the link shown now
    ASSERT_EQ(game.platform().openedURLs().size(), 1u);
    EXPECT_EQ(splash.page(), 0u);
    Click({300, 600});  // the page itself
    EXPECT_EQ(splash.page(), 1u);
}

TEST_F(FrontendScenesTest, TheMenusShareButtonSendsTheIntentThroughTheBridge) {
    ASSERT_TRUE(world().scenes().LoadNow("Menu"));
    Frames(1);
    engine::GameObject* button = world().activeScene().FindPath("Canvas/Buttons/ShareButton");
    ASSERT_NE(button, nullptr);
    world().input().QueuePress(*button);
    Frames(1);
    ASSERT_FALSE(game.android().records().empty());
    EXPECT_EQ(game.android().records().back().name, "startActivity");
    EXPECT_TRUE(world().activeScene().FindPath("Canvas/CopiedNote")->activeSelf());
}

}  // namespace
}  // namespace runner
