/*
 * Turns a JSON recipe into 16-bit mono samples in two stages. Parse checks the text and builds a
 * Recipe, while RecipeReader gathers messages in the caller's error list instead of stopping at
 * the first. Render then draws each voice as doubles, adds them up and converts once at the end.
 * FromAssets reads the file and hands its text to FromText, which runs both stages, so samples
 * come only from a recipe that passed. Render checks nothing itself and relies on the ranges that
 * Parse enforced.
 */
#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/AssetFiles.h"
#include "engine/scene/JsonReader.h"

namespace engine {

namespace {

using json = nlohmann::json;

// Notes shorter than this are clicks of the envelope, not sounds.
constexpr double kDefaultAttack = 0.005;
constexpr double kDefaultRelease = 0.05;

// Streams rather than std::to_string, so a limit prints as "10" and not "10.000000".
std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string TypeOf(const json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a bool";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a text";
    if (j.is_array()) return "a list";
    return "an object";
}

// A method that returns nothing has already reported why, so callers just skip the value and read
// on.
class RecipeReader {
  public:
    RecipeReader(const std::string& fileName, std::vector<std::string>& errors)
        : file_(fileName), errors_(errors) {}

    void Error(const std::string& field, const std::string& message) {
        // The list's own size is the counter: from an empty list, 50 messages go in, the 51st
        // entry is the closing notice, and later calls add nothing.
        if (errors_.size() < ClipSynth::kMaxErrors)
            errors_.push_back(file_ + ": " + (field.empty() ? "" : field + ": ") + message);
        else if (errors_.size() == ClipSynth::kMaxErrors)
            errors_.push_back(file_ + ": more errors not shown");
    }

    // A number in [lo, hi]; `what` says the unit for the message.
    std::optional<double> NumberIn(const json& j, const std::string& field, double lo, double hi,
                                   const char* unit) {
        if (!j.is_number()) {
            Error(field, std::string("expected a number of ") + unit + ", got " + TypeOf(j));
            return std::nullopt;
        }
        const double v = j.get<double>();
        // Written as a negation so that a NaN, which fails both comparisons, is refused too.
        if (!(v >= lo && v <= hi)) {
            Error(field, "must be between " + Number(lo) + " and " + Number(hi) + " " + unit +
                             ", not " + Number(v));
            return std::nullopt;
        }
        return v;
    }

    std::optional<double> Frequency(const json& j, const std::string& field) {
        if (j.is_string()) {
            auto f = ClipSynth::NoteFrequency(j.get<std::string>());
            if (!f) {
                Error(field, "unknown note name \"" + j.get<std::string>() +
                                 "\" (write a letter A-G, an optional # or b and an octave "
                                 "0-9, such as \"C5\" or \"F#4\", or a number of Hz)");
                return std::nullopt;
            }
            // Among note names only the low end can fail: D#0 is about 19.4 Hz and refused, E0
            // about 20.6 Hz and accepted, while the highest name, B#9, is about 16744 Hz.
            if (*f < ClipSynth::kMinFrequency || *f > ClipSynth::kMaxFrequency) {
                Error(field, "note \"" + j.get<std::string>() + "\" is outside 20 to 20000 Hz");
                return std::nullopt;
            }
            return f;
        }
        // Checked here although NumberIn checks it too, so that the message also offers note
        // names.
        if (!j.is_number()) {
            Error(field, "expected a number of Hz or a note name such as \"A4\", got " + TypeOf(j));
            return std::nullopt;
        }
        return NumberIn(j, field, ClipSynth::kMinFrequency, ClipSynth::kMaxFrequency, "Hz");
    }

    std::optional<ClipSynth::Note> ReadNote(const json& j, const std::string& field) {
        if (!j.is_object()) {
            Error(field, "expected a note or a rest (an object), got " + TypeOf(j));
            return std::nullopt;
        }
        // Compared with the size further down, so one pass reports the mistakes of several fields
        // before the note is refused.
        const std::size_t before = errors_.size();
        ClipSynth::Note n;
        // The "rest" key alone decides the kind, so a note's keys beside it are errors. A rest of
        // 0 seconds is allowed.
        if (j.contains("rest")) {
            for (auto it = j.begin(); it != j.end(); ++it)
                if (it.key() != "rest")
                    Error(field + "." + it.key(), "a rest takes only \"rest\" (its seconds)");
            if (auto d =
                    NumberIn(j["rest"], field + ".rest", 0.0, ClipSynth::kMaxSeconds, "seconds"))
                n.duration = *d;
            n.rest = true;
            if (errors_.size() != before) return std::nullopt;
            return n;
        }
        static const char* const kKeys[] = {"wave",   "frequency", "sweep",  "duration",
                                            "volume", "attack",    "release"};
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) == std::end(kKeys))
                Error(field + "." + it.key(),
                      "unknown key (a note has wave, frequency, sweep, duration, volume, "
                      "attack, release; a rest has rest)");
        for (const char* required : {"wave", "frequency", "duration"})
            if (!j.contains(required)) Error(field, std::string("missing \"") + required + "\"");

        if (j.contains("wave")) {
            const json& w = j["wave"];
            static const std::pair<const char*, ClipSynth::Wave> kWaves[] = {
                {"sine", ClipSynth::Wave::Sine},
                {"square", ClipSynth::Wave::Square},
                {"triangle", ClipSynth::Wave::Triangle},
                {"saw", ClipSynth::Wave::Saw},
                {"noise", ClipSynth::Wave::Noise}};
            // Stays false for a value that is not text as well, so both mistakes share one
            // message.
            bool found = false;
            if (w.is_string())
                for (const auto& [name, wave] : kWaves)
                    if (w.get<std::string>() == name) {
                        n.wave = wave;
                        found = true;
                    }
            if (!found)
                Error(field + ".wave",
                      "expected one of sine, square, triangle, saw, noise, got " +
                          (w.is_string() ? "\"" + w.get<std::string>() + "\"" : TypeOf(w)));
        }
        if (j.contains("frequency"))
            if (auto f = Frequency(j["frequency"], field + ".frequency")) n.frequency = *f;
        // An accepted sweep is at least 20 Hz, which leaves 0 free to mean "no sweep".
        if (j.contains("sweep"))
            if (auto f = Frequency(j["sweep"], field + ".sweep")) n.sweepTo = *f;
        if (j.contains("duration")) {
            auto d = NumberIn(j["duration"], field + ".duration", 0.0, ClipSynth::kMaxSeconds,
                              "seconds");
            // NumberIn's range includes 0, which suits a rest but not a note, so 0 is refused
            // separately.
            if (d && *d <= 0.0) {
                Error(field + ".duration", "must be more than 0 seconds");
                d.reset();
            }
            if (d) n.duration = *d;
        }
        if (j.contains("volume"))
            if (auto v = NumberIn(j["volume"], field + ".volume", 0.0, 1.0, "(0 to 1)"))
                n.volume = *v;
        // Kept optional to tell an absent edge, which gets a default, from a written 0, which
        // stays 0.
        std::optional<double> attack, release;
        if (j.contains("attack"))
            attack =
                NumberIn(j["attack"], field + ".attack", 0.0, ClipSynth::kMaxSeconds, "seconds");
        if (j.contains("release"))
            release =
                NumberIn(j["release"], field + ".release", 0.0, ClipSynth::kMaxSeconds, "seconds");
        // Leaves before the edge checks, which would otherwise compare against a duration that was
        // never read.
        if (errors_.size() != before) return std::nullopt;

        // Unset edges are shortened to fit a short note; set ones must fit as written.
        if (attack && release && *attack + *release > n.duration + 1e-9) {
            // The 1e-9 of slack absorbs rounding: 0.1 + 0.2 comes out slightly above 0.3, yet must
            // fit a note of 0.3 s.
            Error(field, "attack and release (" + Number(*attack + *release) +
                             " s) are longer than the note (" + Number(n.duration) + " s)");
            return std::nullopt;
        }
        // This check and the next matter when just one edge is written; a pair that passed the sum
        // check fits singly too.
        if (attack && *attack > n.duration + 1e-9) {
            Error(field + ".attack", "is longer than the note (" + Number(n.duration) + " s)");
            return std::nullopt;
        }
        if (release && *release > n.duration + 1e-9) {
            Error(field + ".release", "is longer than the note (" + Number(n.duration) + " s)");
            return std::nullopt;
        }
        // A 1 s note gets 0.005 and 0.05. A 0.03 s note gets 0.005 and the remaining 0.025, and a
        // 0.004 s note 0.002 for each edge.
        n.attack = attack ? *attack : std::min(kDefaultAttack, n.duration / 2);
        n.release =
            release ? *release : std::min(kDefaultRelease, std::max(0.0, n.duration - n.attack));
        // With only the release written, the default attack takes its share first: a 0.03 s
        // release on a 0.03 s note becomes 0.025.
        if (n.attack + n.release > n.duration) n.release = std::max(0.0, n.duration - n.attack);
        return n;
    }

    std::optional<std::vector<ClipSynth::Note>> ReadVoice(const json& j, const std::string& field) {
        if (!j.is_array()) {
            Error(field, "expected a list of notes, got " + TypeOf(j));
            return std::nullopt;
        }
        if (j.empty()) {
            Error(field, "has no notes");
            return std::nullopt;
        }
        // Comes before any note is read, so an overlong list costs one message and no parsing.
        if (j.size() > ClipSynth::kMaxNotesPerVoice) {
            Error(field, "has " + std::to_string(j.size()) + " notes; at most " +
                             std::to_string(ClipSynth::kMaxNotesPerVoice));
            return std::nullopt;
        }
        std::vector<ClipSynth::Note> notes;
        // Reading goes on after a bad note so that later ones are reported as well; the voice is
        // still refused as a whole.
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            auto n = ReadNote(j[i], field + "[" + std::to_string(i) + "]");
            if (n)
                notes.push_back(*n);
            else
                ok = false;
        }
        if (!ok) return std::nullopt;
        return notes;
    }

  private:
    // References, not copies: the file name and the error list must outlive the reader.
    const std::string& file_;
    std::vector<std::string>& errors_;
};

// Phase is counted in cycles and kept from 0 up to but not including 1, so 1.25 becomes 0.25.
double Wrap(double phase) {
    return phase - std::floor(phase);
}

// Deterministic, so a clip sounds the same on every run and machine.
struct NoiseSource {
    std::uint32_t state = 0x9e3779b9u;
    // Unsigned overflow wraps by definition, which the generator relies on. The shift drops the
    // low 8 bits, the least random ones of such a generator; the 24 left, divided by 2^23 less 1,
    // give values from -1 up to just under 1.
    double Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
};

// Lays the notes end to end, with `at` as the sample where the next one starts. Phase and noise
// run on from note to note, so a wave does not restart at each boundary.
void RenderVoice(const std::vector<ClipSynth::Note>& notes, std::vector<double>& mix) {
    std::size_t at = 0;
    NoiseSource noise;
    double phase = 0.0;
    for (const auto& n : notes) {
        // Each note is rounded to whole samples by itself: 0.08 s is 3528 samples.
        const auto count =
            static_cast<std::size_t>(std::llround(n.duration * ClipSynth::kSampleRate));
        // Only moves the position; the gap is filled with zeros by the next resize.
        if (n.rest) {
            at += count;
            continue;
        }
        if (mix.size() < at + count) mix.resize(at + count, 0.0);
        // Raised to the elapsed share of the note. From 200 to 800 Hz the ratio is 4, so halfway
        // the pitch is 400 Hz, not 500; without a sweep it is 1 and the pitch stays put.
        const double ratio = n.sweepTo > 0.0 ? n.sweepTo / n.frequency : 1.0;
        double held = noise.Next();
        for (std::size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / ClipSynth::kSampleRate;
            // An exponential glide: equal steps of pitch in equal times, as the ear hears it.
            const double f = n.frequency * std::pow(ratio, t / n.duration);
            double v = 0.0;
            switch (n.wave) {
                case ClipSynth::Wave::Sine:
                    v = std::sin(2.0 * std::numbers::pi * phase);
                    break;
                case ClipSynth::Wave::Square:
                    v = phase < 0.5 ? 0.7 : -0.7;  // as loud to the ear as the other waves
                    break;
                case ClipSynth::Wave::Triangle:
                    // Starts at its peak: 1 at phase 0, 0 at 0.25, -1 at 0.5, then back up.
                    v = 4.0 * std::abs(phase - 0.5) - 1.0;
                    break;
                case ClipSynth::Wave::Saw:
                    v = 0.8 * (2.0 * phase - 1.0);
                    break;
                case ClipSynth::Wave::Noise:
                    v = 0.7 * held;
                    break;
            }
            double env = 1.0;
            // Both edges are straight ramps. Where they overlap the lower one wins, and a length
            // of 0 skips its ramp and the division by it.
            if (n.attack > 0.0 && t < n.attack) env = t / n.attack;
            // Stays above 0, since rounding adds at most half a sample to the count.
            const double left = n.duration - t;
            if (n.release > 0.0 && left < n.release) env = std::min(env, left / n.release);
            mix[at + i] += v * env * n.volume;
            // Adds up small steps instead of computing f * t, which would make the wave jump while
            // the pitch glides. At 441 Hz a step is 0.01, so a cycle takes 100 samples.
            const double next = phase + f / ClipSynth::kSampleRate;
            // Noise takes a new value once a cycle, so its frequency sets its colour.
            if (next >= 1.0) held = noise.Next();
            phase = Wrap(next);
        }
        at += count;
    }
    // Rests at the end wrote nothing, so their silence is added here and the clip keeps its full
    // length.
    if (mix.size() < at) mix.resize(at, 0.0);
}

}  // namespace

// Voices start together, so the longest one decides: 0.5 s beside 0.3 + 0.4 s gives 0.7 s.
double ClipSynth::Recipe::Seconds() const {
    double longest = 0.0;
    for (const auto& voice : voices) {
        double t = 0.0;
        for (const auto& n : voice)
            t += n.duration;
        longest = std::max(longest, t);
    }
    return longest;
}

std::string ClipSynth::RecipePath(const std::string& clipName) {
    return clipName + ".json";
}

std::optional<double> ClipSynth::NoteFrequency(std::string_view name) {
    // Semitones above C, because octave numbers change at C and not at A.
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name.size() > 3) return std::nullopt;
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kSemitone[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#' || name[i] == 'b') {
        // May leave the octave, which the sum below absorbs: Cb4 gives 59, the same as B3.
        semitone += name[i] == '#' ? 1 : -1;
        ++i;
    }
    // Exactly one character must remain. The length test comes first, so "C#" is refused before a
    // character past its end is read.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return std::nullopt;
    const int octave = name[i] - '0';
    // MIDI numbering, where A4 is 12 * 5 + 9 = 69 and so exactly 440 Hz. C5 is 72, three semitones
    // higher, about 523.25 Hz.
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::optional<ClipSynth::Recipe> ClipSynth::Parse(std::string_view text,
                                                  const std::string& fileName,
                                                  std::vector<std::string>& errors) {
    // Messages already in the caller's list do not count against this recipe.
    const std::size_t before = errors.size();
    // Shallow: a recipe nests three levels; the cap keeps hostile files cheap.
    JsonReadResult parsed = JsonReader(8).Parse(text, fileName);
    if (!parsed.ok) {
        errors.push_back(parsed.error);
        return std::nullopt;
    }
    RecipeReader r(fileName, errors);
    const json& root = parsed.value;
    if (!root.is_object()) {
        r.Error("", "expected an object with \"notes\" or \"voices\", got " + TypeOf(root));
        return std::nullopt;
    }
    Recipe recipe;
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "volume" && it.key() != "notes" && it.key() != "voices")
            r.Error(it.key(), "unknown key (a recipe has volume and notes or voices)");
    if (root.contains("volume"))
        if (auto v = r.NumberIn(root["volume"], "volume", 0.0, 1.0, "(0 to 1)")) recipe.volume = *v;
    const bool notes = root.contains("notes"), voices = root.contains("voices");
    // Equal means both keys or neither, and each case has its own message.
    if (notes == voices) {
        r.Error("", notes ? "give either \"notes\" or \"voices\", not both"
                          : "missing \"notes\" (or \"voices\")");
    } else if (notes) {
        // A plain note list becomes a recipe with one voice, so later code knows a single shape.
        if (auto v = r.ReadVoice(root["notes"], "notes")) recipe.voices.push_back(std::move(*v));
    } else {
        const json& list = root["voices"];
        if (!list.is_array() || list.empty() || list.size() > kMaxVoices) {
            r.Error("voices", "expected a list of 1 to " + std::to_string(kMaxVoices) +
                                  " voices, each a list of notes");
        } else {
            for (std::size_t i = 0; i < list.size(); ++i)
                if (auto v = r.ReadVoice(list[i], "voices[" + std::to_string(i) + "]"))
                    recipe.voices.push_back(std::move(*v));
        }
    }
    // Refused voices were left out of the recipe, so it must not get past this point half filled.
    if (errors.size() != before) return std::nullopt;
    const double seconds = recipe.Seconds();
    // The limit on each note does not bound their sum. This one does, and with it the memory
    // Render needs: about 441000 samples a voice.
    if (seconds > kMaxSeconds + 1e-9) {
        r.Error("",
                "the clip lasts " + Number(seconds) + " s; at most " + Number(kMaxSeconds) + " s");
        return std::nullopt;
    }
    // Reached when a recipe holds nothing but rests of 0 seconds.
    if (seconds <= 0.0) {
        r.Error("", "the clip is silent: it has no length");
        return std::nullopt;
    }
    return recipe;
}

std::vector<std::int16_t> ClipSynth::Render(const Recipe& recipe) {
    std::vector<double> mix;
    for (const auto& voice : recipe.voices) {
        std::vector<double> one;
        RenderVoice(voice, one);
        // The mix grows to the longest voice; shorter ones add nothing after their end.
        if (mix.size() < one.size()) mix.resize(one.size(), 0.0);
        for (std::size_t i = 0; i < one.size(); ++i)
            mix[i] += one[i];
    }
    std::vector<std::int16_t> out(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        // Voices are summed, not averaged, so loud ones can clip. Two that peak together at 1.0
        // reach 2.0, which a recipe volume of 0.5 brings back to 1.0 before the clamp.
        const double v = std::clamp(mix[i] * recipe.volume, -1.0, 1.0);
        // Scaling by 32767 both ways keeps the range symmetric, so -32768 does not occur.
        out[i] = static_cast<std::int16_t>(std::lround(v * 32767.0));
    }
    return out;
}

ClipSynth::Result ClipSynth::FromText(std::string_view text, const std::string& fileName) {
    Result result;
    if (auto recipe = Parse(text, fileName, result.errors)) result.samples = Render(*recipe);
    return result;
}

ClipSynth::Result ClipSynth::FromAssets(const AssetFiles& files, const std::string& clipName) {
    const std::string path = RecipePath(clipName);
    std::string error;
    auto text = files.ReadText(path, &error);
    if (!text) {
        // An unreadable file is reported under the clip's name, in the same error list as a faulty
        // recipe.
        Result result;
        result.errors.push_back("sound \"" + clipName + "\": " + error);
        return result;
    }
    return FromText(*text, files.Describe(path));
}

}  // namespace engine
