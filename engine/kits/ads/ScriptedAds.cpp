/*
 * Records ad calls and answers them from preset readiness, with no clock of its own. Handlers are
 * kept in subscription order under increasing ids, and run only when CompleteRewardedVideo is
 * called, whether or not a video was shown.
 */
#include "engine/kits/ads/ScriptedAds.h"

#include <algorithm>
#include <iterator>

#include "engine/core/CallGuard.h"
#include "engine/core/Log.h"

namespace engine {

bool ScriptedAds::IsRewardedVideoReady(int placement) {
    calls_.push_back({"ready?", placement});
    // Looked up with find, so asking adds no entry; a placement never set is not ready.
    auto it = ready_.find(placement);
    return it != ready_.end() && it->second;
}

int ScriptedAds::SubscribeRewardedVideoCompleted(std::function<void()> handler) {
    handlers_.emplace_back(nextId_, std::move(handler));
    return nextId_++;
}

void ScriptedAds::UnsubscribeRewardedVideoCompleted(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void ScriptedAds::CompleteRewardedVideo() {
    // A copy: handlers may subscribe and unsubscribe while they run.
    const auto handlers = handlers_;
    for (const auto& [id, fn] : handlers) {
        // Checks the live list, since an earlier handler may have removed this one. One added
        // during the run waits for the next completion.
        const bool still = std::any_of(handlers_.begin(), handlers_.end(),
                                       [id = id](const auto& h) { return h.first == id; });
        if (!still) continue;
        if (!log_) {
            fn();
            continue;
        }
        CallGuard::Run(
            *log_, [] { return std::string("a rewarded video handler"); }, fn);
    }
}

std::vector<ScriptedAds::Call> ScriptedAds::Shown() const {
    std::vector<Call> shown;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(shown),
                 [](const Call& c) { return c.what == "rewarded" || c.what == "interstitial"; });
    return shown;
}

}  // namespace engine
