// The scripted ads SDK that tests and the runner use: its record of calls and how it
// announces a watched video to its subscribers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/kits/ads/ScriptedAds.h"

namespace engine {
namespace {

using testing::ElementsAre;

// Exercises the scripted ads object without a world: tests subscribe handlers, announce a finished
// video by hand and look at which handlers ran and which calls were recorded. Each subscription
// has its own id, so removing one of two equal handlers leaves the other in place.
TEST(ScriptedAdsTest, OneCompletionRunsEverySubscriberInOrder) {
    ScriptedAds ads;
    std::vector<std::string> ran;
    // The same handler twice, as two screens of one level may both subscribe.
    auto handler = [&] { ran.push_back("reward"); };
    const int first = ads.SubscribeRewardedVideoCompleted(handler);
    ads.SubscribeRewardedVideoCompleted(handler);
    ads.SubscribeRewardedVideoCompleted([&] { ran.push_back("last"); });

    ads.CompleteRewardedVideo();
    EXPECT_THAT(ran, ElementsAre("reward", "reward", "last"));

    ran.clear();
    ads.UnsubscribeRewardedVideoCompleted(first);
    ads.CompleteRewardedVideo();
    EXPECT_THAT(ran, ElementsAre("reward", "last"));
    EXPECT_EQ(ads.SubscriberCount(), 2u);
}

TEST(ScriptedAdsTest, UnsubscribingDuringTheAnnouncementIsSafe) {
    ScriptedAds ads;
    std::vector<std::string> ran;
    // Captured by reference because the ids exist only once the subscribe calls have returned; the
    // handler reads them later, during the announcement.
    int self = 0, later = 0;
    self = ads.SubscribeRewardedVideoCompleted([&] {
        ran.push_back("self");
        // The handler keeps using its captures after removing itself, so its callable must stay
        // alive until it returns.
        ads.UnsubscribeRewardedVideoCompleted(self);
        ads.UnsubscribeRewardedVideoCompleted(later);
        ads.SubscribeRewardedVideoCompleted([&] { ran.push_back("added"); });
    });
    later = ads.SubscribeRewardedVideoCompleted([&] { ran.push_back("later"); });

    ads.CompleteRewardedVideo();
    EXPECT_THAT(ran, ElementsAre("self"));  // removed before its turn; added after the start
    ads.CompleteRewardedVideo();
    EXPECT_THAT(ran, ElementsAre("self", "added"));
}

TEST(ScriptedAdsTest, ShownKeepsOnlyTheCallsThatShowedSomething) {
    ScriptedAds ads;
    ads.SetReady(2, true);
    ads.LoadRewardedVideo(2);
    EXPECT_TRUE(ads.IsRewardedVideoReady(2));
    EXPECT_FALSE(ads.IsRewardedVideoReady(5));  // never set
    ads.ShowRewardedVideo(2);
    ads.ShowInterstitial(3);
    ads.LoadRewardedVideo(2);

    using Call = ScriptedAds::Call;
    EXPECT_THAT(ads.Shown(), ElementsAre(Call{"rewarded", 2}, Call{"interstitial", 3}));
    // Two loads, two readiness questions and two shows make six. SetReady is set-up by the test
    // and is not recorded, so the first load is entry 0 and the question about placement 2 is
    // entry 1.
    EXPECT_EQ(ads.calls().size(), 6u);
    EXPECT_EQ(ads.calls()[1], (Call{"ready?", 2}));
}

TEST(ScriptedAdsTest, AThrowingHandlerIsLoggedWhenTheSdkHasALog) {
    Log log;
    // Capturing has to be on before the announcement for Contains to find the message.
    log.SetCapture(true);
    ScriptedAds ads(&log);
    int after = 0;
    ads.SubscribeRewardedVideoCompleted([] { throw std::runtime_error("reward screen gone"); });
    ads.SubscribeRewardedVideoCompleted([&] { ++after; });

    ads.CompleteRewardedVideo();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains("Exception: reward screen gone (in a rewarded video handler)"));

    // With no log to write to, the exception reaches the caller instead of being swallowed.
    ScriptedAds bare;
    bare.SubscribeRewardedVideoCompleted([] { throw std::runtime_error("boom"); });
    EXPECT_THROW(bare.CompleteRewardedVideo(), std::runtime_error);
}

}  // namespace
}  // namespace engine
