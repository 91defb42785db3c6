// A deterministic ads SDK for tests and the headless runner: readiness is set per
// placement, every call is recorded, and a completed video is announced on request.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/kits/ads/AdsSdk.h"

namespace engine {

class Log;

class ScriptedAds : public AdsSdk {
  public:
    struct Call {
        std::string what;  // "load", "ready?", "rewarded", "interstitial"
        int placement;
        friend bool operator==(const Call&, const Call&) = default;
    };

    // With a log, a handler that throws is logged and the others still run; without one,
    // the error reaches the caller of CompleteRewardedVideo (a test sees it).
    explicit ScriptedAds(Log* log = nullptr) : log_(log) {}

    void SetReady(int placement, bool ready) { ready_[placement] = ready; }
    // Runs every subscribed handler once, in subscription order, as the SDK does when a
    // video was watched. A handler unsubscribed by an earlier one is not called.
    void CompleteRewardedVideo();

    void LoadRewardedVideo(int placement) override { calls_.push_back({"load", placement}); }
    bool IsRewardedVideoReady(int placement) override;
    void ShowRewardedVideo(int placement) override { calls_.push_back({"rewarded", placement}); }
    void ShowInterstitial(int placement) override { calls_.push_back({"interstitial", placement}); }
    int SubscribeRewardedVideoCompleted(std::function<void()> handler) override;
    void UnsubscribeRewardedVideoCompleted(int id) override;

    const std::vector<Call>& calls() const { return calls_; }
    // Only the calls that showed something, in order.
    std::vector<Call> Shown() const;
    std::size_t SubscriberCount() const { return handlers_.size(); }
    void ClearCalls() { calls_.clear(); }

  private:
    Log* log_;
    std::map<int, bool> ready_;
    std::vector<Call> calls_;
    std::vector<std::pair<int, std::function<void()>>> handlers_;
    int nextId_ = 1;
};

}  // namespace engine
