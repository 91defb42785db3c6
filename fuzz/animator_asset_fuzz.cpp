// Feeds arbitrary bytes to the animator controller parser and to the clip file reader of
// the animation component (the same clip format). Each must refuse with a message or give
// an asset whose layers, clips and transitions keep their promises, never crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorAsset.h"
#include "engine/anim/ClipSampler.h"

namespace {

// Keys in order within the clip, and finite samples anywhere, even far outside it.
void CheckClip(const engine::AnimationClip& clip) {
    if (!(clip.length > 0.0f)) std::abort();
    for (const auto& track : clip.tracks) {
        if (track.keys.empty()) std::abort();
        float previous = -1.0f;
        for (const auto& key : track.keys) {
            if (!(key.time > previous) || key.time > clip.length) std::abort();
            previous = key.time;
        }
        for (float at : {-1.0f, 0.0f, clip.length * 0.5f, clip.length, 1e9f}) {
            const glm::vec4 v = engine::ClipSampler::Sample(track, at);
            for (int i = 0; i < 4; ++i)
                if (!std::isfinite(v[i])) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string clipError;
    if (auto clip = engine::AnimationClip::Parse(text, "clips/fuzz.json", &clipError))
        CheckClip(*clip);
    else if (clipError.empty())
        std::abort();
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
            if (motion.channels.size() != clip.tracks.size()) std::abort();
            for (const int channel : motion.channels)
                if (static_cast<std::size_t>(channel) >= result.asset->channels().size())
                    std::abort();
            CheckClip(clip);
        }
        for (const auto& t : layer.transitions)
            if (layer.StateIndex(t.to) < 0 || (!t.from.empty() && layer.StateIndex(t.from) < 0))
                std::abort();
    }
    return 0;
}
