#include "engine/anim/Animator.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {

template <class Map>
auto ValueOr(const Map& m, const typename Map::key_type& key, typename Map::mapped_type fallback) {
    auto it = m.find(key);
    return it == m.end() ? fallback : it->second;
}

// Waits and blends compare game time with this tolerance, as the scheduler does.
constexpr double kTimeEpsilon = 1e-9;

// A controller file as read once for every animator that names it.
struct ControllerFile {
    std::shared_ptr<const AnimatorAsset> asset;
    // Set when there is no asset: why, and whether the file is simply not there.
    std::string error;
    bool missing = false;
};

ControllerFile ReadController(const AssetFiles& files, const std::string& file) {
    ControllerFile out;
    std::string why;
    auto text = files.ReadText(file, &why);
    if (!text) {
        out.missing = !files.Exists(file);
        out.error = "cannot read " + file + ": " + why;
        return out;
    }
    auto parsed = AnimatorAsset::Parse(*text, file);
    if (parsed.asset)
        out.asset = std::make_shared<const AnimatorAsset>(std::move(*parsed.asset));
    else
        out.error = parsed.error;
    return out;
}

}  // namespace

void Animator::LoadController() {
    if (loadTried_ && loaded_ == controller) return;
    loadTried_ = true;
    loaded_ = controller;
    asset_.reset();
    if (controller.empty()) return;
    const std::string file = "animators/" + controller + ".json";
    const std::string who =
        "Animator on '" + gameObject().Path() + "': controller \"" + controller + "\"";
    const std::shared_ptr<const ControllerFile> read = world().scenes().Cached<ControllerFile>(
        file, [&file](const AssetFiles& files) { return ReadController(files, file); });
    asset_ = read->asset;
    if (asset_) return;
    // A scene may name a controller before its asset is written; that costs only the state
    // check, so a missing file is a warning and an unreadable or bad one an error.
    world().log().Write(read->missing ? LogLevel::Warning : LogLevel::Error,
                        who + ": " + read->error + "; any state is accepted");
}

std::optional<int> Animator::Accept(const std::string& state, int layer, const char* how) {
    LoadController();
    if (!asset_) return layer < 0 ? 0 : layer;
    if (layer < 0) {
        int found = asset_->LayerOf(state);
        if (found >= 0) return found;
    } else if (asset_->Has(layer, state)) {
        return layer;
    }
    world().log().Warning(
        std::string(how) + ": Animator on '" + gameObject().Path() + "' has no state \"" + state +
        "\" on " + (layer < 0 ? std::string("any layer") : "layer " + std::to_string(layer)) +
        " of controller \"" + controller + "\"; the state is unchanged");
    return std::nullopt;
}

bool Animator::Switch(const std::string& state, int layer, double blendSeconds, const char* how) {
    auto target = Accept(state, layer, how);
    if (!target) return false;
    if (states_[*target] != state) switchedAt_[*target] = world().time().time();
    states_[*target] = state;
    if (blendSeconds > kTimeEpsilon)
        blendEnds_[*target] = world().time().time() + blendSeconds;
    else
        blendEnds_.erase(*target);
    return true;
}

void Animator::Play(const std::string& state, int layer) {
    Switch(state, layer, 0.0, "Play");
}

void Animator::CrossFade(const std::string& state, float duration, int layer) {
    Switch(state, layer, std::isfinite(duration) ? Time::FromFloat(duration) : 0.0, "CrossFade");
}

void Animator::CrossFadeInFixedTime(const std::string& state, float seconds, int layer) {
    Switch(state, layer, std::isfinite(seconds) ? Time::FromFloat(seconds) : 0.0,
           "CrossFadeInFixedTime");
}

std::string Animator::CurrentState(int layer) const {
    return ValueOr(states_, layer < 0 ? 0 : layer, std::string());
}

bool Animator::IsInTransition(int layer) const {
    auto it = blendEnds_.find(layer < 0 ? 0 : layer);
    return it != blendEnds_.end() && world().time().time() + kTimeEpsilon < it->second;
}

int Animator::GetInteger(const std::string& name) const {
    return ValueOr(ints_, name, 0);
}

float Animator::GetFloat(const std::string& name) const {
    return ValueOr(floats_, name, 0.0f);
}

bool Animator::GetBool(const std::string& name) const {
    return ValueOr(bools_, name, false);
}

void Animator::Awake() {
    // The first activation binds the layers to their defaults; what was played on the
    // object before it ever woke is dropped, as a rebind would.
    states_.clear();
    blendEnds_.clear();
    switchedAt_.clear();
    poseRuns_.clear();
    LoadController();
    if (asset_)
        for (const auto& layer : asset_->layers())
            if (!layer.defaultState.empty()) states_[layer.index] = layer.defaultState;
    for (std::size_t i = 0; i < defaultStates.size(); ++i) {
        if (defaultStates[i].empty()) continue;
        const int layer = static_cast<int>(i);
        if (Accept(defaultStates[i], layer, "defaultStates")) states_[layer] = defaultStates[i];
    }
    // A posed child sets out when the object first wakes, not at the world's start.
    for (const auto& [layer, state] : states_)
        switchedAt_[layer] = world().time().time();
}

void Animator::Update() {
    LoadController();
    if (!asset_) return;
    FollowParameters();
    MovePosedChildren();
}

void Animator::FollowParameters() {
    for (const auto& layer : asset_->layers()) {
        if (layer.parameter.empty()) continue;
        auto it = layer.values.find(GetInteger(layer.parameter));
        if (it == layer.values.end() || CurrentState(layer.index) == it->second) continue;
        Switch(it->second, layer.index, 0.0, "parameter");
    }
}

void Animator::MovePosedChildren() {
    const auto& poses = asset_->poses();
    if (poses.empty()) return;
    poseRuns_.resize(poses.size());
    const double now = world().time().time();
    for (std::size_t i = 0; i < poses.size(); ++i) {
        const AnimatorAsset::Pose& pose = poses[i];
        const int layer = asset_->LayerOf(pose.state);
        if (CurrentState(layer) != pose.state) continue;
        GameObject* child = gameObject().Find(pose.child);
        if (!child) continue;
        Transform& t = child->transform();
        PoseRun& run = poseRuns_[i];
        const double began = ValueOr(switchedAt_, layer, 0.0);
        if (run.startedAt != began) {
            run = {t.localPosition, t.localRotation, began, false};
        }
        if (run.done) continue;
        const double k = pose.seconds > 0.0f ? (now - run.startedAt) / pose.seconds : 1.0;
        const float a = static_cast<float>(k >= 1.0 ? 1.0 : k <= 0.0 ? 0.0 : k);
        // Eased at both ends, as a door swings.
        const float e = a * a * (3.0f - 2.0f * a);
        if (pose.position) t.localPosition = glm::mix(run.fromPosition, *pose.position, e);
        if (pose.rotation)
            t.localRotation =
                glm::slerp(run.fromRotation, glm::quat(glm::radians(*pose.rotation)), e);
        run.done = a >= 1.0f;
    }
}

}  // namespace engine
