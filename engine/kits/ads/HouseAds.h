// The ads SDK on the desktop: no network and no real adverts. A rewarded video becomes
// ready a moment after it is asked to load, and showing an advert puts up an overlay (the
// window player draws it): an interstitial offers its close button after a second and
// goes by itself a little later; a rewarded video counts down to its end and pays out.
// Times are real time, as an advert runs while the game is paused. A watched video is
// announced from the input phase (or PassRealTime), on the main thread, as the mobile
// SDKs do.
//
// On a phone the advert's own screen sends the game to the background. The window player
// does the same: while CoversScreen() it runs no frames (no game time, no sound) and hands
// the real time that passes to PassRealTime, which runs the advert's clock.
//
// The owner wires it: world.AddSystem(&ads); world.SetService<AdsSdk>(&ads); and takes
// both off again before the world goes.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/WorldSystem.h"
#include "engine/kits/ads/AdsSdk.h"
#include "engine/ui/UiLayout.h"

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
        // An interstitial whose close button shows; a rewarded video never has one.
        bool closable = false;
        // Seconds of real time until the close button shows (an interstitial).
        double closableIn = 0.0;
    };

    // Seconds of real time.
    double loadSeconds = 1.0;
    // An interstitial nobody closes goes by itself after this.
    double interstitialSeconds = 3.0;
    double closeButtonSeconds = 1.0;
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

    bool CoversScreen() const { return showing_ != OverlayKind::None; }
    // Real time that passed while the world was held for the advert.
    void PassRealTime(double seconds);
    // The close button: closes an interstitial once its button shows; false (and nothing
    // happens) before that, for a rewarded video, or with nothing showing.
    bool Close();
    // Where the overlay's close button lies on a screen of this size (pixels from the
    // bottom left): the painter draws it there and the pointer presses it there.
    static UiRect CloseButtonRect(glm::vec2 screen);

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
    void CloseIfDue();

    World& world_;
    std::map<int, Placement> placements_;
    OverlayKind showing_ = OverlayKind::None;
    int showingPlacement_ = 0;
    double closesAt_ = 0.0;
    double closableAt_ = 0.0;
    // Real time the world did not see, as it was held behind an advert.
    double heldSeconds_ = 0.0;
    std::vector<std::pair<int, std::function<void()>>> handlers_;
    int nextId_ = 1;
};

}  // namespace engine
