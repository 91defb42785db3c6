// The ads SDK with adverts switched off: no interstitial is shown, no rewarded video is
// ever ready, so the game goes on as it does when a device has no advert to give.
#pragma once

#include "engine/kits/ads/AdsSdk.h"

namespace engine {

class NoAds : public AdsSdk {
  public:
    void LoadRewardedVideo(int) override {}
    bool IsRewardedVideoReady(int) override { return false; }
    // Never ready, so never shown: no handler ever hears of a completed video.
    void ShowRewardedVideo(int) override {}
    void ShowInterstitial(int) override {}
    int SubscribeRewardedVideoCompleted(std::function<void()> handler) override;
    void UnsubscribeRewardedVideoCompleted(int) override {}

  private:
    int nextId_ = 1;
};

}  // namespace engine
