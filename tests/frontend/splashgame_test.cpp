// The cross-promotion panel: one link button shown at a time, cycled by next; close hides
// the panel only; each link opens its own store page.
#include "frontend/splashgame.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Scene.h"
#include "engine/scene/SceneManager.h"
#include "frontend/StoreLinks.h"
#include "tests/support/LevelFixture.h"

namespace {

using testing_support::LevelFixture;

// The panel, its four link buttons and the component under test are built anew for each test.
// SetUp hands the component its canvas and buttons before running one frame, so the references are
// in place when the first frame comes. The tests then call the component's methods directly and
// read the result from the buttons' active flags, the log and the opened URLs.
class SplashGameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::World& world = f.world();
        world.AdoptScene(std::make_unique<engine::Scene>("splash"));
        engine::GameObject& panel = world.CreateGameObject("CrossPromotion");
        canvas = panel.AddComponent<engine::Canvas>();
        game = world.CreateGameObject("Splash").AddComponent<frontend::splashgame>();
        game->crossprom = canvas;
        // The buttons are children of the panel, so hiding the panel takes them off the screen
        // without touching their own flags.
        for (int i = 0; i < 4; ++i)
            game->gamelinks.push_back(world.CreateGameObject("Link" + std::to_string(i + 1), &panel)
                                          .AddComponent<engine::Button>());
        f.Frames(1);
    }
    // The indices of the link buttons shown.
    std::vector<int> Shown() {
        // activeSelf is a button's own flag, whatever its parent's state, so the answer stays
        // meaningful after the panel is closed.
        std::vector<int> shown;
        for (int i = 0; i < 4; ++i)
            if (game->gamelinks[static_cast<std::size_t>(i)]->gameObject().activeSelf())
                shown.push_back(i);
        return shown;
    }

    LevelFixture f;
    engine::Canvas* canvas = nullptr;
    frontend::splashgame* game = nullptr;
};

TEST_F(SplashGameTest, OnlyTheFirstLinkShowsAndFourNextsComeBackToItOneAtATime) {
    EXPECT_EQ(Shown(), std::vector<int>{0});
    // Starting from 0, three presses reach the last button and the fourth wraps round. Comparing
    // the whole list also proves that the button shown before has gone.
    for (int expected : {1, 2, 3, 0}) {
        game->next();
        EXPECT_EQ(Shown(), std::vector<int>{expected});
        EXPECT_EQ(game->a, expected);
        EXPECT_EQ(f.log().Lines().back().text, std::to_string(expected));
    }
}

TEST_F(SplashGameTest, CloseHidesOnlyThePanel) {
    // Moving to link 1 first makes a close that resets the links to 0 visible.
    game->next();
    game->menu();
    f.Frames(2);
    EXPECT_FALSE(canvas->gameObject().activeSelf());
    EXPECT_EQ(Shown(), std::vector<int>{1});  // the links keep their state
    EXPECT_EQ(f.world().scenes().activeSceneName(), "splash");
    EXPECT_TRUE(f.platform().openedURLs().empty());
}

TEST_F(SplashGameTest, EachLinkOpensItsOwnGamesStorePage) {
    frontend::splashgame& g = *game;
    // The order here must match StoreLinks::crossPromotion, because entry i is compared with the
    // address at index i.
    const std::vector<std::function<void()>> links{[&g] { g.game1link(); }, [&g] { g.game2link(); },
                                                   [&g] { g.game3link(); },
                                                   [&g] { g.game4link(); }};
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < links.size(); ++i) {
        links[i]();
        expected.emplace_back(frontend::StoreLinks::crossPromotion[i]);
    }
    // Comparing complete lists catches a link that opens nothing, opens two pages or opens them
    // out of order.
    EXPECT_EQ(f.platform().openedURLs(), expected);
    // Four different games, none of them this one.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NE(expected[i], frontend::StoreLinks::game);
        // Starting j after i compares each pair once: six comparisons for four links.
        for (std::size_t j = i + 1; j < expected.size(); ++j)
            EXPECT_NE(expected[i], expected[j]);
    }
}

}  // namespace
