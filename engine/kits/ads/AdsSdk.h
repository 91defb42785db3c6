// The advertising SDK behind one shared instance (a world service). Placements are
// indexes configured in the SDK. Notifications arrive on the main thread.
#pragma once

#include <functional>

namespace engine {

class AdsSdk {
  public:
    virtual ~AdsSdk() = default;
    virtual void LoadRewardedVideo(int placement) = 0;
    virtual bool IsRewardedVideoReady(int placement) = 0;
    virtual void ShowRewardedVideo(int placement) = 0;
    virtual void ShowInterstitial(int placement) = 0;
    // SDK-wide: every subscriber hears of every completed rewarded video.
    virtual int SubscribeRewardedVideoCompleted(std::function<void()> handler) = 0;
    virtual void UnsubscribeRewardedVideoCompleted(int id) = 0;
};

}  // namespace engine
