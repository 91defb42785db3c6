// Feeds arbitrary bytes to the animator controller parser. It must refuse with a message or
// give an asset whose layers keep their promises, never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/anim/AnimatorAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto result = engine::AnimatorAsset::Parse(text, "animators/fuzz.json");
    if (!result.asset) {
        if (result.error.empty()) std::abort();
        return 0;
    }
    int previous = -1;
    for (const auto& layer : result.asset->layers()) {
        if (layer.index <= previous || layer.index > engine::AnimatorAsset::kMaxLayer) std::abort();
        previous = layer.index;
        if (!layer.defaultState.empty() && !result.asset->Has(layer.index, layer.defaultState))
            std::abort();
        for (const auto& state : layer.states)
            if (state.empty() || result.asset->LayerOf(state) > layer.index) std::abort();
    }
    return 0;
}
