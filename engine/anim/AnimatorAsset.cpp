#include "engine/anim/AnimatorAsset.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>

#include "engine/reflect/FieldCodec.h"
#include "engine/scene/JsonReader.h"

namespace engine {

namespace {

// Animator assets are tiny; a shallow cap keeps a hostile file cheap to refuse.
constexpr int kMaxDepth = 8;

struct Fault {
    std::string where;
    std::string what;
};

// A whole decimal integer within int range: "-3", "12"; nothing else.
bool ParseInt(const std::string& text, int& out) {
    if (text.empty() || text.size() > 11) return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    long long n = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        n = n * 10 + (text[i] - '0');
    }
    if (text[0] == '-') n = -n;
    if (n < INT32_MIN || n > INT32_MAX) return false;
    out = static_cast<int>(n);
    return true;
}

std::optional<Fault> ReadVec3(const json& j, const std::string& at, glm::vec3& out) {
    if (!j.is_array() || j.size() != 3) return Fault{at, "expected three numbers"};
    for (std::size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return Fault{at, "expected three numbers"};
        const double v = j[i].get<double>();
        if (!std::isfinite(v) || std::abs(v) > 1e6) return Fault{at, "a number out of range"};
        out[static_cast<glm::length_t>(i)] = static_cast<float>(v);
    }
    return std::nullopt;
}

std::optional<Fault> ReadPose(const json& j, const std::string& at, AnimatorAsset::Pose& out) {
    if (!j.is_object()) return Fault{at, "expected an object, got " + JsonTypeName(j)};
    for (const auto& [key, value] : j.items()) {
        const std::string where = at + "." + key;
        if (key == "state" || key == "child") {
            if (!value.is_string() || value.get<std::string>().empty())
                return Fault{where, "expected a name, got " + JsonTypeName(value)};
            (key == "state" ? out.state : out.child) = value.get<std::string>();
        } else if (key == "position" || key == "rotation") {
            glm::vec3 v{0.0f};
            if (auto fault = ReadVec3(value, where, v)) return fault;
            (key == "position" ? out.position : out.rotation) = v;
        } else if (key == "seconds") {
            if (!value.is_number() || !std::isfinite(value.get<double>()) ||
                value.get<double>() < 0 || value.get<double>() > 3600)
                return Fault{where, "expected seconds from 0 to 3600"};
            out.seconds = value.get<float>();
        } else {
            return Fault{where,
                         "unknown key (expected state, child, position, rotation or seconds)"};
        }
    }
    if (out.state.empty()) return Fault{at, "missing \"state\""};
    if (out.child.empty()) return Fault{at, "missing \"child\""};
    if (!out.position && !out.rotation) return Fault{at, "a pose needs a position or a rotation"};
    return std::nullopt;
}

std::optional<Fault> ReadLayer(const json& j, const std::string& at, AnimatorAsset::Layer& out) {
    if (!j.is_object()) return Fault{at, "expected an object, got " + JsonTypeName(j)};
    bool hasIndex = false;
    bool hasStates = false;
    for (const auto& [key, value] : j.items()) {
        const std::string where = at + "." + key;
        if (key == "layer") {
            if (!value.is_number_integer())
                return Fault{where, "expected an integer, got " + JsonTypeName(value)};
            const auto n = value.get<long long>();
            if (n < 0 || n > AnimatorAsset::kMaxLayer)
                return Fault{where, "layer " + std::to_string(n) + " is outside 0 to " +
                                        std::to_string(AnimatorAsset::kMaxLayer)};
            out.index = static_cast<int>(n);
            hasIndex = true;
        } else if (key == "name") {
            if (!value.is_string())
                return Fault{where, "expected a string, got " + JsonTypeName(value)};
            out.name = value.get<std::string>();
        } else if (key == "default") {
            if (!value.is_string())
                return Fault{where, "expected a string, got " + JsonTypeName(value)};
            out.defaultState = value.get<std::string>();
        } else if (key == "states") {
            if (!value.is_array())
                return Fault{where, "expected a list of state names, got " + JsonTypeName(value)};
            // A set, not a search of the list: a file of many states stays cheap to read.
            std::unordered_set<std::string> seen;
            seen.reserve(value.size());
            for (std::size_t i = 0; i < value.size(); ++i) {
                const json& s = value[i];
                const std::string item = where + "[" + std::to_string(i) + "]";
                if (!s.is_string()) return Fault{item, "expected a string, got " + JsonTypeName(s)};
                std::string name = s.get<std::string>();
                if (name.empty()) return Fault{item, "a state needs a name"};
                if (!seen.insert(name).second)
                    return Fault{item, "state \"" + name + "\" is listed twice"};
                out.states.push_back(std::move(name));
            }
            hasStates = true;
        } else if (key == "parameter") {
            if (!value.is_string() || value.get<std::string>().empty())
                return Fault{where, "expected a parameter name, got " + JsonTypeName(value)};
            out.parameter = value.get<std::string>();
        } else if (key == "values") {
            if (!value.is_object())
                return Fault{where,
                             "expected an object of value: state, got " + JsonTypeName(value)};
            for (const auto& [number, state] : value.items()) {
                const std::string item = where + "." + number;
                int n = 0;
                if (!ParseInt(number, n)) return Fault{item, "expected an integer value as key"};
                if (!state.is_string())
                    return Fault{item, "expected a state name, got " + JsonTypeName(state)};
                out.values[n] = state.get<std::string>();
            }
        } else {
            return Fault{where,
                         "unknown key (expected layer, name, default, states, parameter "
                         "or values)"};
        }
    }
    if (!hasIndex) return Fault{at, "missing \"layer\""};
    if (out.parameter.empty() != out.values.empty())
        return Fault{at, "\"parameter\" and \"values\" go together"};
    for (const auto& [n, state] : out.values)
        if (std::find(out.states.begin(), out.states.end(), state) == out.states.end())
            return Fault{at + ".values." + std::to_string(n),
                         "\"" + state + "\" is not one of the layer's states"};
    if (!hasStates) return Fault{at, "missing \"states\""};
    if (!out.defaultState.empty() &&
        std::find(out.states.begin(), out.states.end(), out.defaultState) == out.states.end())
        return Fault{at + ".default",
                     "\"" + out.defaultState + "\" is not one of the layer's states"};
    return std::nullopt;
}

}  // namespace

AnimatorAssetResult AnimatorAsset::Parse(std::string_view text, std::string_view fileName) {
    AnimatorAssetResult result;
    JsonReadResult parsed = JsonReader(kMaxDepth).Parse(text, fileName);
    if (!parsed.ok) {
        result.error = parsed.error;
        return result;
    }
    auto fail = [&](const std::string& where, const std::string& what) {
        result.error = std::string(fileName) + ": " + (where.empty() ? "" : where + ": ") + what;
        return result;
    };
    const json& doc = parsed.value;
    if (!doc.is_object()) return fail("", "expected an object, got " + JsonTypeName(doc));
    const json* layers = nullptr;
    const json* poses = nullptr;
    for (const auto& [key, value] : doc.items()) {
        if (key == "layers")
            layers = &value;
        else if (key == "poses")
            poses = &value;
        else
            return fail(key, "unknown key (expected layers or poses)");
    }
    if (!layers) return fail("", "missing \"layers\"");
    if (!layers->is_array())
        return fail("layers", "expected a list of layers, got " + JsonTypeName(*layers));

    AnimatorAsset asset;
    for (std::size_t i = 0; i < layers->size(); ++i) {
        const std::string at = "layers[" + std::to_string(i) + "]";
        Layer layer;
        if (auto fault = ReadLayer((*layers)[i], at, layer)) return fail(fault->where, fault->what);
        if (asset.FindLayer(layer.index))
            return fail(at + ".layer", "layer " + std::to_string(layer.index) + " is listed twice");
        auto pos = std::lower_bound(asset.layers_.begin(), asset.layers_.end(), layer.index,
                                    [](const Layer& l, int index) { return l.index < index; });
        asset.layers_.insert(pos, std::move(layer));
    }
    if (poses) {
        if (!poses->is_array())
            return fail("poses", "expected a list of poses, got " + JsonTypeName(*poses));
        for (std::size_t i = 0; i < poses->size(); ++i) {
            const std::string at = "poses[" + std::to_string(i) + "]";
            Pose pose;
            if (auto fault = ReadPose((*poses)[i], at, pose))
                return fail(fault->where, fault->what);
            if (asset.LayerOf(pose.state) < 0)
                return fail(at + ".state", "\"" + pose.state + "\" is on no layer");
            asset.poses_.push_back(std::move(pose));
        }
    }
    result.asset = std::move(asset);
    return result;
}

const AnimatorAsset::Layer* AnimatorAsset::FindLayer(int index) const {
    for (const auto& l : layers_)
        if (l.index == index) return &l;
    return nullptr;
}

bool AnimatorAsset::Has(int layer, const std::string& state) const {
    const Layer* l = FindLayer(layer);
    return l && std::find(l->states.begin(), l->states.end(), state) != l->states.end();
}

int AnimatorAsset::LayerOf(const std::string& state) const {
    for (const auto& l : layers_)
        if (std::find(l.states.begin(), l.states.end(), state) != l.states.end()) return l.index;
    return -1;
}

}  // namespace engine
