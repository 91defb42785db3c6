// The ads SDK on the desktop: no network and no real adverts. A rewarded video becomes
// ready a moment after it is asked to load, and showing an advert puts up an overlay for
// a few seconds (the window player draws it). Times are real time, as an advert runs
// while the game is paused. A watched video is announced from the input phase, on the
// main thread, as the mobile SDKs do.
//
// The owner wires it: world.AddSystem(&ads); world.SetService<AdsSdk>(&ads); and takes
// both off again before the world goes.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/kits/ads/AdsSdk.h"

namespace engine {

class World;

class HouseAds : public WorldSystem, public AdsSdk {
  public:
    enum class OverlayKind { None, Interstitial, RewardedVideo };
    struct Overlay {
        OverlayKind kind = OverlayKind::None;
        int placement = 0;
        // Seconds of real time until it closes; 0 when none shows.
        double timeLeft = 0.0;
    };

    // Seconds of real time.
    double loadSeconds = 1.0;
    double interstitialSeconds = 3.0;
    double rewardedSeconds = 5.0;

    explicit HouseAds(World& world) : world_(world) {}

    void LoadRewardedVideo(int placement) override;
    bool IsRewardedVideoReady(int placement) override;
    // Not ready, or another advert showing: a warning and nothing shown.
    void ShowRewardedVideo(int placement) override;
    void ShowInterstitial(int placement) override;
    int SubscribeRewardedVideoCompleted(std::function<void()> handler) override;
    void UnsubscribeRewardedVideoCompleted(int id) override;

    Overlay overlay() const;
    std::size_t SubscriberCount() const { return handlers_.size(); }

    // Closes an overlay whose time is up; a rewarded video then pays out to every handler.
    void InputPhase() override;

  private:
    enum class Load { None, Loading, Ready };
    struct Placement {
        Load state = Load::None;
        double readyAt = 0.0;
    };
    double Now() const;
    bool Showing(const char* what, int placement);
    void NotifyCompleted(int placement);

    World& world_;
    std::map<int, Placement> placements_;
    OverlayKind showing_ = OverlayKind::None;
    int showingPlacement_ = 0;
    double closesAt_ = 0.0;
    std::vector<std::pair<int, std::function<void()>>> handlers_;
    int nextId_ = 1;
};

}  // namespace engine
