#include "engine/anim/AnimatorAsset.h"

#include <algorithm>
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
        } else {
            return Fault{where, "unknown key (expected layer, name, default or states)"};
        }
    }
    if (!hasIndex) return Fault{at, "missing \"layer\""};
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
        if (asset.FindLayer(layer.index))
            return fail(at + ".layer", "layer " + std::to_string(layer.index) + " is listed twice");
        auto pos = std::lower_bound(asset.layers_.begin(), asset.layers_.end(), layer.index,
                                    [](const Layer& l, int index) { return l.index < index; });
        asset.layers_.insert(pos, std::move(layer));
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
