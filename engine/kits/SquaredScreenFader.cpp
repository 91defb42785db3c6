#include "engine/kits/SquaredScreenFader.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"

namespace engine {

namespace {

// The live faders of each world, in the order they came alive. Hooks run on the main
// thread; the lock covers tests that run worlds side by side.
struct LiveFaders {
    std::mutex mutex;
    std::unordered_map<const World*, std::vector<SquaredScreenFader*>> byWorld;
};

LiveFaders& Live() {
    static LiveFaders live;
    return live;
}

// Below a frame's length by far, above the rounding of a long sum of frame lengths.
constexpr double kEndTolerance = 1e-6;

}  // namespace

void SquaredScreenFader::FadeIn(float seconds) {
    Enqueue(1.0f, seconds);
}

void SquaredScreenFader::FadeOut(float seconds) {
    Enqueue(0.0f, seconds);
}

double SquaredScreenFader::Now() const {
    return world().time().time();
}

void SquaredScreenFader::Enqueue(float target, float seconds) {
    const bool idle = queue_.empty();
    // As written: 0.1f read as a float would end a frame late on a 0.02 s clock.
    queue_.push_back({target, seconds > 0 ? Time::FromFloat(seconds) : 0.0});
    if (!idle) return;
    const double now = Now();
    Begin(now);
    // Nothing ran before, so a pause (if any) counts from now.
    if (!isActiveAndEnabled()) {
        paused_ = true;
        pausedAt_ = now;
    }
    // A jump shows at once, not at the next Update, even on a fader that is off.
    Advance(now);
}

void SquaredScreenFader::Begin(double at) {
    from_ = coverage_;
    startedAt_ = at;
}

void SquaredScreenFader::Advance(double now) {
    while (!queue_.empty()) {
        const Request r = queue_.front();
        const double end = startedAt_ + r.seconds;
        if (now + kEndTolerance < end) {
            const double t = (now - startedAt_) / r.seconds;
            coverage_ = from_ + (r.target - from_) * static_cast<float>(t < 0 ? 0 : t);
            return;
        }
        coverage_ = r.target;
        queue_.pop_front();
        // The next one starts where this one ended, not at this frame's time, so that a
        // chain of fades keeps its exact timings.
        if (!queue_.empty()) Begin(end);
    }
}

void SquaredScreenFader::Awake() {
    coverage_ = startCoverage;
    from_ = coverage_;
}

SquaredScreenFader::~SquaredScreenFader() {
    Unlist();
}

SquaredScreenFader* SquaredScreenFader::FindLive(const World& world) {
    LiveFaders& live = Live();
    std::lock_guard lock(live.mutex);
    auto it = live.byWorld.find(&world);
    return it == live.byWorld.end() || it->second.empty() ? nullptr : it->second.front();
}

void SquaredScreenFader::Unlist() {
    if (!listedIn_) return;
    LiveFaders& live = Live();
    std::lock_guard lock(live.mutex);
    auto it = live.byWorld.find(listedIn_);
    if (it != live.byWorld.end()) {
        std::erase(it->second, this);
        if (it->second.empty()) live.byWorld.erase(it);
    }
    listedIn_ = nullptr;
}

void SquaredScreenFader::OnEnable() {
    if (!listedIn_) {
        LiveFaders& live = Live();
        std::lock_guard lock(live.mutex);
        listedIn_ = &world();
        live.byWorld[listedIn_].push_back(this);
    }
    if (!paused_) return;
    paused_ = false;
    startedAt_ += Now() - pausedAt_;
}

void SquaredScreenFader::OnDisable() {
    Unlist();
    paused_ = true;
    pausedAt_ = Now();
}

void SquaredScreenFader::Update() {
    Advance(Now());
}

}  // namespace engine
