/*
 * Plays the network from a table keyed by address. A request is logged and then either finished on
 * the spot from its script or, if the address is held, parked until Release finishes it or its
 * owner cancels it. The script is looked up when a request finishes, so one changed during the
 * hold decides what comes back.
 */
#include "engine/net/ScriptedFetch.h"

#include <algorithm>

namespace engine {

void ScriptedFetch::Answer(const std::string& url, std::string body) {
    auto& s = scripts_[url];
    s.fails = false;
    s.text = std::move(body);
}

void ScriptedFetch::Fail(const std::string& url, std::string error) {
    auto& s = scripts_[url];
    s.fails = true;
    s.text = std::move(error);
}

// Creates the script if there is none, so an address that is only held ends in success with an
// empty body once released.
void ScriptedFetch::Hold(const std::string& url) {
    scripts_[url].held = true;
}

void ScriptedFetch::Release(const std::string& url) {
    scripts_[url].held = false;
    auto waiting = std::move(pending_);
    pending_.clear();
    for (auto& p : waiting) {
        if (p.state.use_count() == 1) continue;  // its owner is gone
        if (p.url == url)
            Finish(*p.state, p.url);
        else
            pending_.push_back(std::move(p));
    }
}

void ScriptedFetch::Finish(FetchRequest::State& state, const std::string& url) const {
    state.done = true;
    auto it = scripts_.find(url);
    if (it == scripts_.end())
        state.error = Failed("no answer is scripted for " + url);
    else if (it->second.fails)
        state.error = it->second.text;
    else
        state.body = it->second.text;
}

FetchRequest ScriptedFetch::Start(const std::string& url) {
    requests_.push_back(url);
    auto state = std::make_shared<FetchRequest::State>();
    auto it = scripts_.find(url);
    if (it != scripts_.end() && it->second.held) {
        pending_.push_back({url, state});
        std::weak_ptr<FetchRequest::State> weak = state;
        std::weak_ptr<ScriptedFetch*> owner = self_;
        // The request still holds its state while it cancels, so the weak pointer locks and finds
        // the parked entry.
        return FetchRequest(state, [owner, weak] {
            auto self = owner.lock();
            if (!self) return;
            auto s = weak.lock();
            std::erase_if((*self)->pending_, [&](const Pending& p) { return p.state == s; });
            ++(*self)->cancelled_;
        });
    }
    Finish(*state, url);
    return FetchRequest(state, nullptr);
}

std::size_t ScriptedFetch::open() const {
    return pending_.size();
}

}  // namespace engine
