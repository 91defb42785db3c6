/*
 * Turns the text of a controller file into a checked AnimatorAsset and answers lookups on it.
 * Parse reads the JSON and passes each layer to ReadLayer, which passes its states and transitions
 * on to ReadState and ReadTransition. Each reader returns nullopt on success or a Fault that
 * carries the path of the bad value, and the first fault ends the whole parse. Clip tracks are
 * mapped to shared channels last, once the layers are complete and sorted.
 */
#include "engine/anim/AnimatorAsset.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/reflect/FieldCodec.h"
#include "engine/scene/JsonReader.h"

namespace engine {

namespace {

// Deep enough for a clip's keys (layers, states, clip, tracks, keys, values) and no more,
// so a hostile file is cheap to refuse.
constexpr int kMaxDepth = 12;
// A fade longer than a minute is a typing error, not a design.
constexpr double kMaxFade = 60.0;

using Fault = ClipFault;

// An empty string passes here; callers for which "" has no meaning test for it themselves. On a
// fault `out` keeps its value.
std::optional<Fault> ReadString(const json& v, const std::string& where, std::string& out) {
    if (!v.is_string()) return Fault{where, "expected a string, got " + JsonTypeName(v)};
    out = v.get<std::string>();
    return std::nullopt;
}

std::optional<Fault> ReadFade(const json& v, const std::string& where, float& out) {
    if (!v.is_number() || !std::isfinite(v.get<double>()))
        return Fault{where, "expected a number, got " + JsonTypeName(v)};
    const double s = v.get<double>();
    // Both ends count as valid, so 0 and 60 pass. The test runs on the double, before the value is
    // narrowed to float.
    if (s < 0.0 || s > kMaxFade)
        return Fault{where, "a fade lasts from 0 to " + std::to_string(int(kMaxFade)) + " s"};
    out = static_cast<float>(s);
    return std::nullopt;
}

// A state is its name, or an object with the name and what it plays.
std::optional<Fault> ReadState(const json& s, const std::string& at, std::string& name,
                               AnimatorAsset::Motion& motion) {
    // The short form leaves `motion` as the caller built it: no clip, no next state and the
    // default fade.
    if (s.is_string()) {
        name = s.get<std::string>();
        return std::nullopt;
    }
    if (!s.is_object())
        return Fault{at, "expected a string, got " + JsonTypeName(s) +
                             " (a state is its name or an object)"};
    bool hasName = false;
    for (const auto& [key, value] : s.items()) {
        const std::string where = at + "." + key;
        if (key == "name") {
            if (auto f = ReadString(value, where, name)) return f;
            hasName = true;
        } else if (key == "clip") {
            // Read into a local first, so that the motion holds a clip only if the clip was read
            // without a fault.
            AnimationClip clip;
            if (auto f = AnimationClip::Read(value, where, clip)) return f;
            motion.clip = std::move(clip);
        } else if (key == "next") {
            if (auto f = ReadString(value, where, motion.next)) return f;
        } else if (key == "nextFade") {
            if (auto f = ReadFade(value, where, motion.nextFade)) return f;
        } else {
            return Fault{where, "unknown key (expected name, clip, next or nextFade)"};
        }
    }
    if (!hasName) return Fault{at, "missing \"name\""};
    // Tested after the loop because the rule spans two keys, and `next` may be visited before
    // `clip`. {"name": "hit", "next": "idle"} is refused for want of a clip that ends; an empty
    // `next` means stay and passes with any clip.
    if (!motion.next.empty() && (!motion.clip || motion.clip->loop))
        return Fault{at + ".next", "only a clip that does not loop ends and goes on"};
    return std::nullopt;
}

// Checks the transition on its own. Whether `from` and `to` exist is left to ReadLayer, which has
// the list of states.
std::optional<Fault> ReadTransition(const json& j, const std::string& at,
                                    AnimatorAsset::Transition& out) {
    using Test = AnimatorAsset::Transition::Test;
    if (!j.is_object()) return Fault{at, "expected an object, got " + JsonTypeName(j)};
    bool hasTo = false;
    bool hasParameter = false;
    int tests = 0;
    for (const auto& [key, value] : j.items()) {
        const std::string where = at + "." + key;
        if (key == "from") {
            if (auto f = ReadString(value, where, out.from)) return f;
        } else if (key == "to") {
            if (auto f = ReadString(value, where, out.to)) return f;
            hasTo = true;
        } else if (key == "parameter") {
            if (auto f = ReadString(value, where, out.parameter)) return f;
            if (out.parameter.empty()) return Fault{where, "a parameter needs a name"};
            hasParameter = true;
        } else if (key == "greater" || key == "less" || key == "equals") {
            // Each test key overwrites `test` and `threshold`, so they are counted and judged
            // after the loop: {"greater": 1, "less": 5} counts 2 and is refused, as is a
            // transition with none.
            ++tests;
            out.test = key == "greater" ? Test::Greater : key == "less" ? Test::Less : Test::Equals;
            // A boolean is taken by `equals` alone, true as 1 and false as 0; "greater": true
            // falls through to the fault below.
            if (value.is_boolean() && key == "equals") {
                out.threshold = value.get<bool>() ? 1.0 : 0.0;
            } else if (value.is_number() && std::isfinite(value.get<double>())) {
                out.threshold = value.get<double>();
            } else {
                return Fault{where, "expected a number, got " + JsonTypeName(value)};
            }
        } else if (key == "fade") {
            if (auto f = ReadFade(value, where, out.fade)) return f;
        } else {
            return Fault{where,
                         "unknown key (expected from, to, parameter, greater, less, equals or "
                         "fade)"};
        }
    }
    if (!hasTo) return Fault{at, "missing \"to\""};
    if (!hasParameter) return Fault{at, "missing \"parameter\""};
    if (tests != 1) return Fault{at, "give exactly one of greater, less or equals"};
    // An empty `from` stands for any state and passes, unless `to` is empty as well.
    if (out.from == out.to) return Fault{at + ".from", "a state cannot switch to itself"};
    return std::nullopt;
}

// Looks the name up through the layer's index map, so the states must have been read before. "" is
// never found, since ReadLayer refuses unnamed states; callers where "" is allowed skip this
// check.
std::optional<Fault> NeedState(const AnimatorAsset::Layer& layer, const std::string& state,
                               const std::string& where) {
    if (layer.StateIndex(state) >= 0) return std::nullopt;
    return Fault{where, "\"" + state + "\" is not one of the layer's states"};
}

// Works in two passes: the loop takes the keys in whatever order they come, then the names that
// refer to states are checked against the finished list. A fault leaves `out` half filled, and
// Parse drops it.
std::optional<Fault> ReadLayer(const json& j, const std::string& at, AnimatorAsset::Layer& out) {
    if (!j.is_object()) return Fault{at, "expected an object, got " + JsonTypeName(j)};
    bool hasIndex = false;
    bool hasStates = false;
    // Only remembered in the loop, as the states may not have been read yet. It points into `j`,
    // which outlives this call.
    const json* transitions = nullptr;
    for (const auto& [key, value] : j.items()) {
        const std::string where = at + "." + key;
        if (key == "layer") {
            if (!value.is_number_integer())
                return Fault{where, "expected an integer, got " + JsonTypeName(value)};
            // Kept wide until the range is checked: narrowed to int first, 4294967296 would
            // typically turn into a valid layer 0.
            const auto n = value.get<long long>();
            if (n < 0 || n > AnimatorAsset::kMaxLayer)
                return Fault{where, "layer " + std::to_string(n) + " is outside 0 to " +
                                        std::to_string(AnimatorAsset::kMaxLayer)};
            out.index = static_cast<int>(n);
            hasIndex = true;
        } else if (key == "name") {
            if (auto f = ReadString(value, where, out.name)) return f;
        } else if (key == "default") {
            if (auto f = ReadString(value, where, out.defaultState)) return f;
        } else if (key == "states") {
            if (!value.is_array())
                return Fault{where, "expected a list of state names, got " + JsonTypeName(value)};
            // Duplicates through the index map, not a search of the list: a file of many
            // states stays cheap to read.
            out.stateIndex.reserve(value.size());
            for (std::size_t i = 0; i < value.size(); ++i) {
                const std::string item = where + "[" + std::to_string(i) + "]";
                std::string name;
                AnimatorAsset::Motion motion;
                if (auto f = ReadState(value[i], item, name, motion)) return f;
                if (name.empty()) return Fault{item, "a state needs a name"};
                // The map takes the list's size before the push, which is the position the name is
                // about to get: 0 for the first state, 1 for the second. emplace refuses a name it
                // already holds, which reveals the duplicate.
                if (!out.stateIndex.emplace(name, static_cast<int>(out.states.size())).second)
                    return Fault{item, "state \"" + name + "\" is listed twice"};
                // `states` and `motions` grow together, so one index from the map serves both. The
                // name is moved only now because the map and the message above still needed it.
                out.states.push_back(std::move(name));
                out.motions.push_back(std::move(motion));
            }
            hasStates = true;
        } else if (key == "transitions") {
            transitions = &value;
        } else {
            return Fault{where,
                         "unknown key (expected layer, name, default, states or transitions)"};
        }
    }
    if (!hasIndex) return Fault{at, "missing \"layer\""};
    if (!hasStates) return Fault{at, "missing \"states\""};
    // With all states known, a default or a `next` may name a state that stands later in the list.
    if (!out.defaultState.empty())
        if (auto f = NeedState(out, out.defaultState, at + ".default")) return f;
    for (std::size_t i = 0; i < out.motions.size(); ++i)
        if (!out.motions[i].next.empty())
            if (auto f = NeedState(out, out.motions[i].next,
                                   at + ".states[" + std::to_string(i) + "].next"))
                return f;
    if (transitions) {
        const std::string where = at + ".transitions";
        if (!transitions->is_array())
            return Fault{where,
                         "expected a list of transitions, got " + JsonTypeName(*transitions)};
        for (std::size_t i = 0; i < transitions->size(); ++i) {
            const std::string item = where + "[" + std::to_string(i) + "]";
            AnimatorAsset::Transition t;
            if (auto f = ReadTransition((*transitions)[i], item, t)) return f;
            if (auto f = NeedState(out, t.to, item + ".to")) return f;
            if (!t.from.empty())
                if (auto f = NeedState(out, t.from, item + ".from")) return f;
            // File order is kept, because the first transition that applies wins.
            out.transitions.push_back(std::move(t));
        }
    }
    return std::nullopt;
}

}  // namespace

// The result indexes `motions` as well as `states`.
int AnimatorAsset::Layer::StateIndex(const std::string& state) const {
    auto it = stateIndex.find(state);
    return it == stateIndex.end() ? -1 : it->second;
}

// Sets either the asset or the error, not both: the asset is built in a local and moved into the
// result only after the last check.
AnimatorAssetResult AnimatorAsset::Parse(std::string_view text, std::string_view fileName) {
    AnimatorAssetResult result;
    JsonReadResult parsed = JsonReader(kMaxDepth).Parse(text, fileName);
    if (!parsed.ok) {
        result.error = parsed.error;
        return result;
    }
    // Joins file, place and reason, as in "player.json: layers[1].layer: layer 2 is listed twice";
    // a fault of the whole document has an empty place, and that part is dropped.
    auto fail = [&](const std::string& where, const std::string& what) {
        result.error = std::string(fileName) + ": " + (where.empty() ? "" : where + ": ") + what;
        return result;
    };
    const json& doc = parsed.value;
    if (!doc.is_object()) return fail("", "expected an object, got " + JsonTypeName(doc));
    const json* layers = nullptr;
    // After this loop the object is either empty or holds just "layers".
    for (const auto& [key, value] : doc.items()) {
        if (key != "layers") return fail(key, "unknown key (expected layers)");
        layers = &value;
    }
    if (!layers) return fail("", "missing \"layers\"");
    if (!layers->is_array())
        return fail("layers", "expected a list of layers, got " + JsonTypeName(*layers));

    AnimatorAsset asset;
    for (std::size_t i = 0; i < layers->size(); ++i) {
        const std::string at = "layers[" + std::to_string(i) + "]";
        Layer layer;
        if (auto fault = ReadLayer((*layers)[i], at, layer)) return fail(fault->where, fault->what);
        // Layer numbers must be unique for FindLayer to be unambiguous, but they may have gaps and
        // come in any order.
        if (asset.FindLayer(layer.index))
            return fail(at + ".layer", "layer " + std::to_string(layer.index) + " is listed twice");
        // Finds the first layer with a number not below the new one: with 0 and 2 present, layer 1
        // goes in before 2. LayerOf relies on this order.
        auto pos = std::lower_bound(asset.layers_.begin(), asset.layers_.end(), layer.index,
                                    [](const Layer& l, int index) { return l.index < index; });
        asset.layers_.insert(pos, std::move(layer));
    }
    // Every clip that drives one property of one object shares a channel, so a cross-fade
    // and the layers above blend the same value.
    std::map<std::pair<std::string, int>, int> channelOf;
    // Runs over the sorted layers, so channel numbers do not depend on the order of the layers in
    // the file.
    for (Layer& layer : asset.layers_)
        for (Motion& motion : layer.motions) {
            if (!motion.clip) continue;
            for (const ClipTrack& track : motion.clip->tracks) {
                // The current channel count is the number a new pair would get; a known pair keeps
                // its old one. Tracks for Arm rotation, Arm position and again Arm rotation thus
                // get channels 0, 1 and 0.
                auto [it, added] =
                    channelOf.emplace(std::make_pair(track.path, static_cast<int>(track.property)),
                                      static_cast<int>(asset.channels_.size()));
                if (added) asset.channels_.push_back({track.path, track.property});
                // Pushed for shared channels too, so that channels[i] belongs to the clip's
                // tracks[i].
                motion.channels.push_back(it->second);
            }
        }
    result.asset = std::move(asset);
    return result;
}

// Searches by layer number, not by position, since numbers may have gaps. Parse allows at most 32
// layers (0 to 31), so the scan stays short. The pointer leads into the asset and must not outlive
// it.
const AnimatorAsset::Layer* AnimatorAsset::FindLayer(int index) const {
    for (const auto& l : layers_)
        if (l.index == index) return &l;
    return nullptr;
}

// False both for a layer the asset lacks and for a state that layer lacks.
bool AnimatorAsset::Has(int layer, const std::string& state) const {
    const Layer* l = FindLayer(layer);
    return l && l->StateIndex(state) >= 0;
}

// The first hit is the lowest layer because `layers_` is sorted.
int AnimatorAsset::LayerOf(const std::string& state) const {
    for (const auto& l : layers_)
        if (l.StateIndex(state) >= 0) return l.index;
    return -1;
}

}  // namespace engine
