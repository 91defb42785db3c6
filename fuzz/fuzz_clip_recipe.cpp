// Feeds any bytes to the sound recipe reader and the synthesiser. Beyond not crashing, it
// checks what the audio device relies on: a recipe either makes samples or has errors
// (never both), every error names the file, and no clip is longer than the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/audio/ClipSynth.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::ClipSynth::Result result = engine::ClipSynth::FromText(text, "fuzz.json");

    if (result.ok() == result.samples.empty()) std::abort();
    if (result.errors.size() > engine::ClipSynth::kMaxErrors + 1) std::abort();
    for (const auto& error : result.errors)
        if (error.rfind("fuzz.json", 0) != 0) std::abort();
    // Each note rounds to whole samples, so a long list may gain one sample a note.
    const double limit = engine::ClipSynth::kMaxSeconds * engine::ClipSynth::kSampleRate +
                         static_cast<double>(engine::ClipSynth::kMaxNotesPerVoice);
    if (static_cast<double>(result.samples.size()) > limit) std::abort();
    return 0;
}
