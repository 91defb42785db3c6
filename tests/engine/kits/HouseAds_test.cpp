// The desktop ads simulation on the hand-driven clock: loading takes a second, an advert
// shows for its length of real time, and a watched video pays out from the frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/kits/ads/HouseAds.h"
#include "engine/ui/UiPointer.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing_support::TestWorld;
using Kind = HouseAds::OverlayKind;

class HouseAdsTest : public testing::Test {
  protected:
    void SetUp() override {
        world->AddSystem(&ads);
        world->SetService<AdsSdk>(&ads);
    }
    void TearDown() override {
        world->SetService<AdsSdk>(nullptr);
        world->RemoveSystem(&ads);
    }
    // Frames of 0.02 s of real time.
    void Frames(int n) { world.Frames(n, 0.02); }
    void LoadAndWait(int placement) {
        ads.LoadRewardedVideo(placement);
        Frames(50);
        ASSERT_TRUE(ads.IsRewardedVideoReady(placement));
    }

    TestWorld world;
    HouseAds ads{world.world()};
    std::vector<std::string> ran;
};

TEST_F(HouseAdsTest, AVideoIsReadyOneSecondAfterItWasAskedFor) {
    EXPECT_FALSE(ads.IsRewardedVideoReady(2));
    ads.LoadRewardedVideo(2);
    EXPECT_FALSE(ads.IsRewardedVideoReady(2));
    Frames(25);
    ads.LoadRewardedVideo(2);  // asking again does not start over
    Frames(24);
    EXPECT_FALSE(ads.IsRewardedVideoReady(2));
    Frames(1);
    EXPECT_TRUE(ads.IsRewardedVideoReady(2));
    EXPECT_FALSE(ads.IsRewardedVideoReady(3));  // placements load on their own
}

TEST_F(HouseAdsTest, AWatchedVideoPaysEverySubscriberWhenItsOverlayEnds) {
    LoadAndWait(2);
    ads.SubscribeRewardedVideoCompleted([&] { ran.push_back("coins"); });
    const int gone = ads.SubscribeRewardedVideoCompleted([&] { ran.push_back("gone"); });
    ads.SubscribeRewardedVideoCompleted([&] { ran.push_back("hint"); });
    ads.UnsubscribeRewardedVideoCompleted(gone);

    ads.ShowRewardedVideo(2);
    EXPECT_TRUE(world.log().Contains("ad: rewarded video 2"));
    EXPECT_EQ(ads.overlay().kind, Kind::RewardedVideo);
    EXPECT_EQ(ads.overlay().placement, 2);
    EXPECT_NEAR(ads.overlay().timeLeft, ads.rewardedSeconds, 1e-9);
    EXPECT_FALSE(ads.IsRewardedVideoReady(2));

    Frames(249);
    EXPECT_TRUE(ran.empty());
    EXPECT_NEAR(ads.overlay().timeLeft, 0.02, 1e-6);
    Frames(1);
    EXPECT_THAT(ran, ElementsAre("coins", "hint"));
    EXPECT_EQ(ads.overlay().kind, Kind::None);
    EXPECT_EQ(ads.overlay().timeLeft, 0.0);

    // Used up until loaded again, and paid once only.
    Frames(100);
    EXPECT_FALSE(ads.IsRewardedVideoReady(2));
    EXPECT_EQ(ran.size(), 2u);
    LoadAndWait(2);
}

TEST_F(HouseAdsTest, AnInterstitialRunsOnRealTimeAndPaysNothing) {
    ads.SubscribeRewardedVideoCompleted([&] { ran.push_back("coins"); });
    world->time().setTimeScale(0.0f);  // the game pauses behind an advert

    ads.ShowInterstitial(3);
    EXPECT_TRUE(world.log().Contains("ad: interstitial 3"));
    EXPECT_EQ(ads.overlay().kind, Kind::Interstitial);
    Frames(149);
    EXPECT_EQ(ads.overlay().kind, Kind::Interstitial);
    Frames(1);
    EXPECT_EQ(ads.overlay().kind, Kind::None);
    EXPECT_TRUE(ran.empty());
}

TEST_F(HouseAdsTest, NothingShowsWhenNotLoadedOrWhileAnotherAdvertShows) {
    ads.ShowRewardedVideo(2);
    EXPECT_EQ(ads.overlay().kind, Kind::None);
    EXPECT_TRUE(world.log().Contains("ad: rewarded video 2 not shown: not loaded"));

    LoadAndWait(2);
    ads.ShowInterstitial(1);
    ads.ShowRewardedVideo(2);
    ads.ShowInterstitial(4);
    EXPECT_EQ(ads.overlay().placement, 1);
    EXPECT_EQ(world.log().Count("another advert is showing"), 2u);
    EXPECT_TRUE(ads.IsRewardedVideoReady(2));  // not used up by the refused show
}

TEST_F(HouseAdsTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    LoadAndWait(2);
    ads.SubscribeRewardedVideoCompleted([] { throw std::runtime_error("shop closed"); });
    ads.SubscribeRewardedVideoCompleted([&] { ran.push_back("coins"); });

    ads.ShowRewardedVideo(2);
    Frames(250);

    EXPECT_THAT(ran, ElementsAre("coins"));
    EXPECT_TRUE(world.log().Contains("Exception: shop closed (in a rewarded video handler)"));
}

TEST_F(HouseAdsTest, AHandlerMayShowTheNextAdvert) {
    LoadAndWait(2);
    ads.SubscribeRewardedVideoCompleted([&] { ads.ShowInterstitial(3); });
    ads.ShowRewardedVideo(2);
    Frames(250);
    EXPECT_EQ(ads.overlay().kind, Kind::Interstitial);
}

// In the window the world is held while an advert shows, so the advert's clock runs on
// the real time handed to PassRealTime, here by hand in steps of 0.02 s.
TEST_F(HouseAdsTest, TheInterstitialsCloseButtonWorksFromOneSecondOn) {
    ads.ShowInterstitial(1);
    for (int i = 0; i < 49; ++i)
        ads.PassRealTime(0.02);
    EXPECT_FALSE(ads.overlay().closable);
    EXPECT_NEAR(ads.overlay().closableIn, 0.02, 1e-6);
    EXPECT_FALSE(ads.Close());
    EXPECT_EQ(ads.overlay().kind, Kind::Interstitial);
    ads.PassRealTime(0.02);
    EXPECT_TRUE(ads.overlay().closable);
    EXPECT_TRUE(ads.Close());
    EXPECT_EQ(ads.overlay().kind, Kind::None);
    EXPECT_TRUE(world.log().Contains("ad: interstitial 1 closed"));
    EXPECT_FALSE(ads.Close());  // nothing left to close
    EXPECT_EQ(world->time().frameCount(), 0);
}

TEST_F(HouseAdsTest, ARewardedVideoCountsDownFiveSecondsOfRealTimeThenPaysAndCloses) {
    LoadAndWait(2);
    ads.SubscribeRewardedVideoCompleted([&] { ran.push_back("coins"); });
    ads.ShowRewardedVideo(2);
    struct Step {
        int steps;        // of 0.02 s, since the last row
        double timeLeft;  // what the countdown shows from
        bool paid;
    };
    for (const Step& s : {Step{0, 5.0, false}, Step{50, 4.0, false}, Step{175, 0.5, false},
                          Step{24, 0.02, false}, Step{1, 0.0, true}}) {
        for (int i = 0; i < s.steps; ++i)
            ads.PassRealTime(0.02);
        EXPECT_NEAR(ads.overlay().timeLeft, s.timeLeft, 1e-6);
        EXPECT_FALSE(ads.overlay().closable);
        EXPECT_FALSE(ads.Close());  // a video is watched to its end
        EXPECT_EQ(!ran.empty(), s.paid);
    }
    EXPECT_EQ(ads.overlay().kind, Kind::None);
    EXPECT_THAT(ran, ElementsAre("coins"));
}

TEST_F(HouseAdsTest, AClickOnTheCloseButtonClosesTheInterstitialOnceItShows) {
    const glm::vec2 screen(1280, 720);
    const glm::vec2 onClose = HouseAds::CloseButtonRect(screen).centre();
    UiPointer pointer;
    ads.ShowInterstitial(0);
    auto click = [&](glm::vec2 down, glm::vec2 up) {
        EXPECT_TRUE(pointer.PointerDown(world.world(), down, screen));
        EXPECT_TRUE(pointer.PointerUp(world.world(), up, screen));
    };
    click(onClose, onClose);  // too early
    EXPECT_EQ(ads.overlay().kind, Kind::Interstitial);
    ads.PassRealTime(1.0);
    click(screen * 0.5f, screen * 0.5f);  // the advert itself
    click(onClose, screen * 0.5f);        // slid off the button
    EXPECT_EQ(ads.overlay().kind, Kind::Interstitial);
    click(onClose, onClose);
    EXPECT_EQ(ads.overlay().kind, Kind::None);
}

}  // namespace
}  // namespace engine
