// Makes the samples of a sound from a small recipe, so the game ships no recorded audio:
// assets/<clip name>.json ("sounds/click" -> assets/sounds/click.json) lists notes and
// rests, one voice or several mixed:
//
//   { "volume": 0.8,
//     "notes": [ { "wave": "square", "frequency": "C5", "sweep": "G5", "duration": 0.08,
//                  "volume": 0.5, "attack": 0.005, "release": 0.05 },
//                { "rest": 0.04 },
//                { "wave": "sine", "frequency": 1046.5, "duration": 0.2 } ] }
//
// or "voices": [[ ...notes... ], [ ...notes... ]] instead of "notes". The reader is strict:
// an unknown key, a wrong type or a value out of range is an error naming the file and the
// field, and a recipe with any error makes no sound.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetFiles;

class ClipSynth {
  public:
    enum class Wave { Sine, Square, Triangle, Saw, Noise };

    struct Note {
        Wave wave = Wave::Sine;
        double frequency = 440.0;  // Hz
        double sweepTo = 0.0;      // Hz at the note's end; 0: no sweep
        double duration = 0.0;     // seconds; a rest has no wave
        double volume = 1.0;
        double attack = 0.0;
        double release = 0.0;
        bool rest = false;
    };

    struct Recipe {
        double volume = 1.0;
        std::vector<std::vector<Note>> voices;
        double Seconds() const;
    };

    struct Result {
        std::vector<std::int16_t> samples;  // mono, kSampleRate per second
        // Each "FILE: FIELD: message"; empty when the clip was made.
        std::vector<std::string> errors;
        bool ok() const { return errors.empty(); }
    };

    static constexpr int kSampleRate = 44100;
    static constexpr double kMaxSeconds = 10.0;
    static constexpr std::size_t kMaxVoices = 8;
    static constexpr std::size_t kMaxNotesPerVoice = 1000;
    static constexpr std::size_t kMaxErrors = 50;
    static constexpr double kMinFrequency = 20.0;
    static constexpr double kMaxFrequency = 20000.0;

    // Where the recipe of a clip lives, relative to the assets folder.
    static std::string RecipePath(const std::string& clipName);

    static std::optional<Recipe> Parse(std::string_view text, const std::string& fileName,
                                       std::vector<std::string>& errors);
    static std::vector<std::int16_t> Render(const Recipe& recipe);

    static Result FromText(std::string_view text, const std::string& fileName);
    static Result FromAssets(const AssetFiles& files, const std::string& clipName);

    // "A4" is 440 Hz; letters A-G, then # or b, then the octave 0-9. Nothing for other text.
    static std::optional<double> NoteFrequency(std::string_view name);
};

}  // namespace engine
