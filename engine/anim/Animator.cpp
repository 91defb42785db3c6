/*
 * Runs a state machine on numbered layers and poses objects from the clips of the states in play.
 * Play, the cross-fades and the automatic transitions all go through Switch, which asks Accept
 * whether the state exists and then records the change and its blend times. LateUpdate moves
 * layers on first, then builds the whole pose in memory, then writes it to the objects. The
 * vectors targets_, rest_ and pose_ share the index of the asset's channels, so they must be
 * rebuilt together whenever the asset changes.
 */
#include "engine/anim/Animator.h"

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/anim/AssetFileRead.h"
#include "engine/anim/ClipSampler.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {

// Looks up without inserting, so the const getters can use it and asking for an unset parameter
// does not create it.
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

// The outcome is returned, not logged, since the same result may serve several animators and each
// names itself in its own message.
ControllerFile ReadController(const AssetFiles& files, const std::string& file) {
    ControllerFile out;
    AssetFileRead read = AssetFileRead::From(files, file);
    if (!read.text) {
        out.missing = read.missing;
        out.error = std::move(read.error);
        return out;
    }
    auto parsed = AnimatorAsset::Parse(*read.text, file);
    if (parsed.asset)
        out.asset = std::make_shared<const AnimatorAsset>(std::move(*parsed.asset));
    else
        out.error = parsed.error;
    return out;
}

}  // namespace

void Animator::LoadController() {
    // loadTried_ tells the first call apart from a repeat when the name is empty, as loaded_
    // starts out empty too. A changed `controller` is noticed here, which means at the next switch
    // or Awake and not in LateUpdate.
    if (loadTried_ && loaded_ == controller) return;
    loadTried_ = true;
    loaded_ = controller;
    asset_.reset();
    // With no asset this just clears the old targets, so none outlive their controller when the
    // new name is empty or its file fails.
    BindTargets();
    if (controller.empty()) return;
    const std::string file = "animators/" + controller + ".json";
    const std::string who =
        "Animator on '" + gameObject().Path() + "': controller \"" + controller + "\"";
    const std::shared_ptr<const ControllerFile> read = world().scenes().Cached<ControllerFile>(
        file, [&file](const AssetFiles& files) { return ReadController(files, file); });
    asset_ = read->asset;
    // Bound again now that the asset is known; the targets must match the channels of the asset
    // they are used with.
    BindTargets();
    if (asset_) return;
    // A scene may name a controller before its asset is written; that costs only the state
    // check, so a missing file is a warning and an unreadable or bad one an error.
    world().log().Write(read->missing ? LogLevel::Warning : LogLevel::Error,
                        who + ": " + read->error + "; any state is accepted");
}

// Gives the layer to switch, or nothing after a warning. Without an asset there is nothing to
// check against, so any name passes and a negative layer means layer 0.
std::optional<int> Animator::Accept(const std::string& state, int layer, const char* how) {
    LoadController();
    if (!asset_) return layer < 0 ? 0 : layer;
    if (layer < 0) {
        // A negative layer asks for whichever layer has the state; a given layer is checked alone,
        // even if another one has it.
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
    const double now = world().time().time();
    // Makes the entry when the layer has not been played before. It comes after Accept, so a
    // refused state leaves no empty layer behind.
    LayerPlay& play = layers_[*target];
    if (blendSeconds > kTimeEpsilon) {
        // The outgoing state keeps its own entry time, so its clip goes on running while it fades.
        // It must be copied before the new state overwrites it. A switch in the middle of a blend
        // takes the state then in play as the outgoing one and drops the older one.
        play.previous = play.state;
        play.previousEnteredAt = play.enteredAt;
        play.blendStart = now;
        play.blendEnd = now + blendSeconds;
    } else {
        play.previous.clear();
        // Equal start and end mean no blend: IsInTransition is false at once and Pose skips its
        // division.
        play.blendEnd = play.blendStart = now;
    }
    // An explicit switch to the state in play starts its clip again, as an action repeats.
    play.state = state;
    play.enteredAt = now;
    return true;
}

void Animator::Play(const std::string& state, int layer) {
    Switch(state, layer, 0.0, "Play");
}

void Animator::CrossFade(const std::string& state, float duration, int layer) {
    // `duration` is a share of the target clip's length: 0.25 of a 2 s clip fades for 0.5 s. When
    // no clip is found the length counts as 1, so the share is taken as seconds.
    double length = 1.0;
    if (asset_) {
        const int target = layer < 0 ? asset_->LayerOf(state) : layer;
        if (const auto* l = asset_->FindLayer(target)) {
            const int i = l->StateIndex(state);
            if (i >= 0 && l->motions[static_cast<std::size_t>(i)].clip)
                length = l->motions[static_cast<std::size_t>(i)].clip->length;
        }
    }
    Switch(state, layer, std::isfinite(duration) ? Time::FromFloat(duration) * length : 0.0,
           "CrossFade");
}

void Animator::CrossFadeInFixedTime(const std::string& state, float seconds, int layer) {
    // Seconds are used as given, without scaling by the clip. A value that is not finite switches
    // at once.
    Switch(state, layer, std::isfinite(seconds) ? Time::FromFloat(seconds) : 0.0,
           "CrossFadeInFixedTime");
}

std::string Animator::CurrentState(int layer) const {
    // A negative layer reads layer 0. During a blend the answer is already the incoming state, and
    // a layer that was never played gives an empty string.
    auto it = layers_.find(layer < 0 ? 0 : layer);
    return it == layers_.end() ? std::string() : it->second.state;
}

bool Animator::IsInTransition(int layer) const {
    auto it = layers_.find(layer < 0 ? 0 : layer);
    // Uses the same test as Pose, so both agree on the frame in which a blend is over.
    return it != layers_.end() && world().time().time() + kTimeEpsilon < it->second.blendEnd;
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
    layers_.clear();
    LoadController();
    const double now = world().time().time();
    // Sets the layer directly, not through Switch, so a default state starts without a blend and
    // with no outgoing state.
    auto start = [&](int layer, const std::string& state) {
        LayerPlay& play = layers_[layer];
        play = {};
        play.state = state;
        play.enteredAt = play.blendStart = play.blendEnd = now;
    };
    if (asset_)
        for (const auto& layer : asset_->layers())
            if (!layer.defaultState.empty()) start(layer.index, layer.defaultState);
    // The position in the list is the layer number, and these come after the asset's defaults so
    // that they replace them. The list {"", "Wave"} leaves layer 0 alone and starts "Wave" on
    // layer 1.
    for (std::size_t i = 0; i < defaultStates.size(); ++i) {
        if (defaultStates[i].empty()) continue;
        const int layer = static_cast<int>(i);
        if (Accept(defaultStates[i], layer, "defaultStates")) start(layer, defaultStates[i]);
    }
}

void Animator::BindTargets() {
    targets_.clear();
    rest_.clear();
    if (!asset_) return;
    std::set<std::string> warned;
    // One target and one rest value are pushed per channel, bound or not, to keep the indexes in
    // step. The rest value is what the object holds at this moment, and Pose starts from it in
    // each frame.
    for (const AnimatorAsset::Channel& channel : asset_->channels()) {
        std::string why;
        targets_.push_back(ClipTarget::Bind(gameObject(), channel.path, channel.property, &why));
        rest_.push_back(targets_.back().Read());
        // Once per path: the other tracks still play.
        if (!targets_.back().valid() && warned.insert(channel.path).second)
            world().log().Warning("Animator on '" + gameObject().Path() + "': controller \"" +
                                  controller + "\": " + why + "; its tracks are skipped");
    }
}

float Animator::Parameter(const std::string& name) const {
    // A name set in more than one map is taken as a float first, then an integer, then a bool.
    // Bools become 1 or 0, so "greater than 0.5" tests for true.
    if (auto f = floats_.find(name); f != floats_.end()) return f->second;
    if (auto i = ints_.find(name); i != ints_.end()) return static_cast<float>(i->second);
    if (auto b = bools_.find(name); b != bools_.end()) return b->second ? 1.0f : 0.0f;
    return 0.0f;
}

void Animator::FollowTransitions(double now) {
    using Test = AnimatorAsset::Transition::Test;
    for (const auto& layer : asset_->layers()) {
        auto it = layers_.find(layer.index);
        if (it == layers_.end() || it->second.state.empty()) continue;
        const LayerPlay& play = it->second;
        const int i = layer.StateIndex(play.state);
        if (i >= 0) {
            const auto& motion = layer.motions[static_cast<std::size_t>(i)];
            // A finished clip with a follow-up state goes first, and `continue` then skips the
            // parameter tests: a layer changes state at most once per call.
            if (!motion.next.empty() &&
                ClipSampler::Finished(*motion.clip, now - play.enteredAt + kTimeEpsilon)) {
                Switch(motion.next, layer.index, motion.nextFade, "next");
                continue;
            }
        }
        for (const auto& t : layer.transitions) {
            // An empty `from` matches any state but the target itself; without that exception the
            // target would start again in each frame while the test holds.
            if (t.from.empty() ? play.state == t.to : play.state != t.from) continue;
            const double v = Parameter(t.parameter);
            // Equality allows a difference below 1e-6, as parameters are stored as floats and
            // compared as doubles.
            const bool pass = t.test == Test::Greater ? v > t.threshold
                              : t.test == Test::Less  ? v < t.threshold
                                                      : std::abs(v - t.threshold) < 1e-6;
            if (!pass) continue;
            Switch(t.to, layer.index, t.fade, "transition");
            // The first passing transition wins, so the order in the asset sets the priority.
            break;
        }
    }
}

void Animator::Pose(double now) {
    // Starting from the rest values lets a channel that no current state drives go back to rest
    // instead of keeping its last pose. Layers are then laid over it in the asset's order.
    pose_ = rest_;
    for (const auto& layer : asset_->layers()) {
        auto it = layers_.find(layer.index);
        if (it == layers_.end()) continue;
        const LayerPlay& play = it->second;
        // Writes just the channels the state's clip has tracks for; motion.channels[k] gives the
        // place of track k in the shared pose. A state without a clip leaves `out` as it was.
        auto sample = [&](const std::string& state, double enteredAt, std::vector<glm::vec4>& out) {
            const int i = layer.StateIndex(state);
            if (i < 0) return;
            const auto& motion = layer.motions[static_cast<std::size_t>(i)];
            if (!motion.clip) return;
            const float t = ClipSampler::ClipTime(*motion.clip, now - enteredAt);
            for (std::size_t k = 0; k < motion.clip->tracks.size(); ++k)
                out[static_cast<std::size_t>(motion.channels[k])] =
                    ClipSampler::Sample(motion.clip->tracks[k], t);
        };
        const bool blending = now + kTimeEpsilon < play.blendEnd;
        if (!blending) {
            sample(play.state, play.enteredAt, pose_);
            continue;
        }
        // Tracks that one of the two states lacks blend with the layers beneath.
        from_ = pose_;
        // Both states are sampled over the same copy of the layers beneath, so pose_ must not be
        // written before from_ is taken.
        sample(play.previous, play.previousEnteredAt, from_);
        sample(play.state, play.enteredAt, pose_);
        // Runs from 0 towards 1: a blend from 10 to 10.5 stands at 0.25 when the time is 10.125.
        // The divisor is above zero, because Switch sets a later end only for blends longer than
        // the tolerance.
        const float w =
            static_cast<float>((now - play.blendStart) / (play.blendEnd - play.blendStart));
        const auto& channels = asset_->channels();
        for (std::size_t c = 0; c < pose_.size(); ++c)
            pose_[c] = ClipSampler::Blend(channels[c].property, from_[c], pose_[c], w);
    }
}

void Animator::LateUpdate() {
    if (!asset_) return;
    const double now = world().time().time();
    // Done before posing, so a state entered now is sampled in this same frame. It also runs when
    // the asset has no channels, which lets parameters drive states that move nothing.
    FollowTransitions(now);
    if (targets_.empty()) return;
    Pose(now);
    for (std::size_t c = 0; c < targets_.size(); ++c)
        if (targets_[c].valid()) targets_[c].Write(pose_[c]);
}

}  // namespace engine
