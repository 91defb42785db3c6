// Feeds arbitrary bytes to the animator controller parser. It must refuse with a message or
// give an asset whose layers, clips and transitions keep their promises, never crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/anim/AnimatorAsset.h"
#include "engine/anim/ClipSampler.h"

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
        if (layer.motions.size() != layer.states.size()) std::abort();
        for (const auto& motion : layer.motions) {
            if (!motion.next.empty() && layer.StateIndex(motion.next) < 0) std::abort();
            if (!motion.clip) continue;
            const auto& clip = *motion.clip;
            if (!(clip.length > 0.0f) || motion.channels.size() != clip.tracks.size()) std::abort();
            for (std::size_t t = 0; t < clip.tracks.size(); ++t) {
                const auto channel = static_cast<std::size_t>(motion.channels[t]);
                if (channel >= result.asset->channels().size()) std::abort();
                const auto& track = clip.tracks[t];
                if (track.keys.empty()) std::abort();
                float previous = -1.0f;
                for (const auto& key : track.keys) {
                    if (!(key.time > previous) || key.time > clip.length) std::abort();
                    previous = key.time;
                }
                // Sampling anywhere, even far outside the clip, gives finite values.
                for (float at : {-1.0f, 0.0f, clip.length * 0.5f, clip.length, 1e9f}) {
                    const glm::vec4 v = engine::ClipSampler::Sample(track, at);
                    for (int i = 0; i < 4; ++i)
                        if (!std::isfinite(v[i])) std::abort();
                }
            }
        }
        for (const auto& t : layer.transitions)
            if (layer.StateIndex(t.to) < 0 || (!t.from.empty() && layer.StateIndex(t.from) < 0))
                std::abort();
    }
    return 0;
}
