#include "engine/kits/ads/HouseAds.h"

#include <algorithm>
#include <string>

#include "engine/core/CallGuard.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Real time is summed from frame lengths; this keeps a due time from slipping a frame.
constexpr double kDueTolerance = 1e-6;

}  // namespace

double HouseAds::Now() const {
    return world_.time().realtimeSinceStartup() + heldSeconds_;
}

void HouseAds::LoadRewardedVideo(int placement) {
    Placement& p = placements_[placement];
    if (p.state != Load::None) return;
    p.state = Load::Loading;
    p.readyAt = Now() + loadSeconds;
}

bool HouseAds::IsRewardedVideoReady(int placement) {
    auto it = placements_.find(placement);
    if (it == placements_.end()) return false;
    Placement& p = it->second;
    // Read on demand, so readiness does not wait for the next input phase.
    if (p.state == Load::Loading && Now() + kDueTolerance >= p.readyAt) p.state = Load::Ready;
    return p.state == Load::Ready;
}

bool HouseAds::Showing(const char* what, int placement) {
    if (showing_ == OverlayKind::None) return false;
    world_.log().Warning(std::string("ad: ") + what + " " + std::to_string(placement) +
                         " not shown: another advert is showing");
    return true;
}

void HouseAds::ShowRewardedVideo(int placement) {
    if (Showing("rewarded video", placement)) return;
    if (!IsRewardedVideoReady(placement)) {
        world_.log().Warning("ad: rewarded video " + std::to_string(placement) +
                             " not shown: not loaded");
        return;
    }
    // Watching uses the video up; the game loads the next one.
    placements_[placement].state = Load::None;
    showing_ = OverlayKind::RewardedVideo;
    showingPlacement_ = placement;
    closesAt_ = Now() + rewardedSeconds;
    world_.log().Print("ad: rewarded video " + std::to_string(placement));
}

void HouseAds::ShowInterstitial(int placement) {
    if (Showing("interstitial", placement)) return;
    showing_ = OverlayKind::Interstitial;
    showingPlacement_ = placement;
    closesAt_ = Now() + interstitialSeconds;
    closableAt_ = Now() + closeButtonSeconds;
    world_.log().Print("ad: interstitial " + std::to_string(placement));
}

HouseAds::Overlay HouseAds::overlay() const {
    if (showing_ == OverlayKind::None) return {};
    Overlay o{showing_, showingPlacement_, std::max(0.0, closesAt_ - Now())};
    if (showing_ == OverlayKind::Interstitial) {
        o.closableIn = std::max(0.0, closableAt_ - Now());
        o.closable = Now() + kDueTolerance >= closableAt_;
    }
    return o;
}

void HouseAds::PassRealTime(double seconds) {
    if (seconds > 0.0) heldSeconds_ += seconds;
    CloseIfDue();
}

bool HouseAds::Close() {
    if (!overlay().closable) return false;
    showing_ = OverlayKind::None;
    world_.log().Print("ad: interstitial " + std::to_string(showingPlacement_) + " closed");
    return true;
}

UiRect HouseAds::CloseButtonRect(glm::vec2 screen) {
    // The top right corner, clear of the letterbox, at the size of a thumb.
    const float px = std::min(screen.x / 1280.0f, screen.y / 720.0f);
    const float size = 72.0f * px;
    const glm::vec2 corner = screen - glm::vec2(28.0f * px);
    return {corner - glm::vec2(size), corner};
}

int HouseAds::SubscribeRewardedVideoCompleted(std::function<void()> handler) {
    handlers_.emplace_back(nextId_, std::move(handler));
    return nextId_++;
}

void HouseAds::UnsubscribeRewardedVideoCompleted(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void HouseAds::InputPhase() {
    CloseIfDue();
}

void HouseAds::CloseIfDue() {
    if (showing_ == OverlayKind::None || Now() + kDueTolerance < closesAt_) return;
    const OverlayKind closed = showing_;
    const int placement = showingPlacement_;
    showing_ = OverlayKind::None;
    // Closed before the handlers run, so that one of them may show the next advert.
    if (closed == OverlayKind::RewardedVideo) NotifyCompleted(placement);
}

void HouseAds::NotifyCompleted(int placement) {
    world_.log().Print("ad: rewarded video " + std::to_string(placement) + " completed");
    // A copy: handlers may subscribe and unsubscribe while they run.
    const auto handlers = handlers_;
    for (const auto& [id, fn] : handlers) {
        const bool still = std::any_of(handlers_.begin(), handlers_.end(),
                                       [id = id](const auto& h) { return h.first == id; });
        if (!still) continue;
        CallGuard::Run(
            world_.log(), [] { return std::string("a rewarded video handler"); }, fn);
    }
}

}  // namespace engine
