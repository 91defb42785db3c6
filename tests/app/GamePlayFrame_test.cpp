// The window's frame: behind a house advert the game is held, as on a phone the advert's
// screen sends it to the background, and it goes on where it was once the advert is gone.
#include <gtest/gtest.h>

#include "app/runner/Game.h"

namespace runner {
namespace {

Game::Options Options() {
    Game::Options o;
    o.memoryStore = true;
    o.handDrivenClock = true;
    return o;
}

TEST(GamePlayFrameTest, GameTimeStandsStillWhileAnInterstitialShowsAndResumesAfter) {
    Game game(Options());
    engine::World& world = game.world();
    game.PlayFrame(0.02);
    ASSERT_FALSE(game.HeldForAdvert());
    game.ads().ShowInterstitial(0);
    ASSERT_TRUE(game.HeldForAdvert());
    for (int i = 0; i < 100; ++i)
        game.PlayFrame(0.02);
    EXPECT_EQ(world.time().frameCount(), 1);
    EXPECT_NEAR(world.time().time(), 0.02, 1e-9);
    EXPECT_TRUE(game.CloseAdvert());  // the advert's clock ran: its button shows
    EXPECT_FALSE(game.HeldForAdvert());
    game.PlayFrame(0.02);
    EXPECT_EQ(world.time().frameCount(), 2);
    EXPECT_NEAR(world.time().time(), 0.04, 1e-9);
}

TEST(GamePlayFrameTest, AWatchedVideoPaysOutWhileTheGameIsHeldAndTheGameThenGoesOn) {
    Game game(Options());
    engine::World& world = game.world();
    int paid = 0;
    game.ads().SubscribeRewardedVideoCompleted([&] { ++paid; });
    game.ads().LoadRewardedVideo(2);
    for (int i = 0; i < 50; ++i)
        game.PlayFrame(0.02);
    ASSERT_TRUE(game.ads().IsRewardedVideoReady(2));
    game.ads().ShowRewardedVideo(2);
    const double before = world.time().time();
    for (int i = 0; i < 249; ++i)
        game.PlayFrame(0.02);
    EXPECT_TRUE(game.HeldForAdvert());
    EXPECT_EQ(paid, 0);
    game.PlayFrame(0.02);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(game.HeldForAdvert());
    EXPECT_NEAR(world.time().time(), before, 1e-9);
    game.PlayFrame(0.02);
    EXPECT_NEAR(world.time().time(), before + 0.02, 1e-9);
}

}  // namespace
}  // namespace runner
