// Sound recipes: what a note sounds like in samples, how bad recipes are refused, and that
// every sound the shipped scenes name has a recipe that makes a clean clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/audio/ClipSynth.h"
#include "engine/platform/AssetFiles.h"
#include "tests/support/TempAssets.h"

namespace engine {
namespace {

using Result = ClipSynth::Result;

// Turns small JSON recipes into samples through ClipSynth and measures the result instead of
// comparing it with stored audio. SamplesFor gives the expected length, Peak the loudness and
// Cycles the pitch, and these work on the sample vector of the Result that Make or FromAssets
// returns. The tests move from single notes to envelopes, voices and clamping, then to refused
// recipes and their error texts, and finally to recipes read from asset folders. A Result holds
// either samples or errors, so the tests look at ok() before they use the samples. The last test
// walks the real scene and template files, so adding a sound name there without a recipe makes it
// fail.
std::size_t SamplesFor(double seconds) {
    return static_cast<std::size_t>(std::llround(seconds * ClipSynth::kSampleRate));
}

// The end is cut to the vector's size, so the default reaches the last sample. An empty range
// gives 0, the same as silence, so a check for 0 also needs the clip's length to be known.
int Peak(const std::vector<std::int16_t>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    int peak = 0;
    // Samples are widened to int before the absolute value, because 32768 does not fit in 16 bits.
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}

// Upward zero crossings: the frequency of a plain wave, in cycles over the range.
int Cycles(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    // Counting starts one past the first sample because each step looks back at its neighbour. A
    // wave that begins at zero and rises has no negative sample before it, so that first rise is
    // not counted and a whole number of cycles can come out one short.
    int n = 0;
    for (std::size_t i = from + 1; i < std::min(to, s.size()); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++n;
    return n;
}

// The fixed name matters: the error tests expect it at the start of each message.
Result Make(const std::string& text) {
    return ClipSynth::FromText(text, "test.json");
}

TEST(ClipSynthTest, NoteNamesAreEqualTempered) {
    struct Case {
        const char* name;
        double hz;
    };
    // Each semitone multiplies by the twelfth root of 2, counted from A4: C4 is 9 semitones lower,
    // so 440 * 2^(-9/12) = 261.6256. C# and Db are the same pitch. The octave digit belongs to the
    // letter, not to the sounding pitch, so Cb5 is one semitone below C5 and equals B4, 493.8833.
    for (const Case& c : {Case{"A4", 440.0}, Case{"A0", 27.5}, Case{"C4", 261.6256},
                          Case{"C#4", 277.1826}, Case{"Db4", 277.1826}, Case{"Bb3", 233.0819},
                          Case{"B9", 15804.27}, Case{"Cb5", 493.8833}}) {
        auto f = ClipSynth::NoteFrequency(c.name);
        ASSERT_TRUE(f) << c.name;
        EXPECT_NEAR(*f, c.hz, 0.01) << c.name;
    }
    // The whole text must match: one capital letter from A to G, at most one # or b, and a single
    // octave digit. A trailing space, a second digit or a minus sign is refused, and an empty text
    // gives no value.
    for (const char* bad : {"", "A", "H4", "a4", "A10", "A#", "A4 ", "#4", "Ax4", "A-1"})
        EXPECT_FALSE(ClipSynth::NoteFrequency(bad)) << "'" << bad << "'";
}

TEST(ClipSynthTest, ANoteHasItsLengthPitchAndVolume) {
    // With both edges at zero the note is at its full volume throughout, and a length of one
    // second makes the cycle count equal to the frequency in Hz.
    Result r = Make(R"({"notes": [{"wave": "sine", "frequency": 440, "duration": 1,
                                   "volume": 0.5, "attack": 0, "release": 0}]})");
    ASSERT_TRUE(r.ok()) << r.errors[0];
    ASSERT_EQ(r.samples.size(), SamplesFor(1.0));
    EXPECT_NEAR(Cycles(r.samples, 0, r.samples.size()), 440, 1);
    // Half of full scale is 16383.5. The tolerance covers rounding and crests that fall between
    // two samples.
    EXPECT_NEAR(Peak(r.samples), 0.5 * 32767, 40);
}

TEST(ClipSynthTest, EveryWaveSoundsAtFullScaleAndRepeatsExactly) {
    // Volume and edges are left out on purpose, so this also covers the default values for each
    // wave.
    for (const char* wave : {"sine", "square", "triangle", "saw", "noise"}) {
        Result r = Make(std::string(R"({"notes": [{"wave": ")") + wave +
                        R"(", "frequency": 220, "duration": 0.5}]})");
        ASSERT_TRUE(r.ok()) << wave;
        EXPECT_GT(Peak(r.samples), 15000) << wave;
        EXPECT_LE(Peak(r.samples), 32767) << wave;
    }
    // The noise repeats exactly: a clip sounds the same on every run.
    const char* noise = R"({"notes": [{"wave": "noise", "frequency": 5000, "duration": 0.2}]})";
    // The two clips are made by separate calls and compared sample by sample, so a noise generator
    // that carried its state from one call to the next would fail here.
    EXPECT_EQ(Make(noise).samples, Make(noise).samples);
}

TEST(ClipSynthTest, ASweepGlidesFromTheFirstFrequencyToTheLast) {
    Result r = Make(R"({"notes": [{"wave": "sine", "frequency": 200, "sweep": 800,
                                   "duration": 1, "attack": 0, "release": 0}]})");
    ASSERT_TRUE(r.ok());
    // The frequency follows 200 * 4^t. Over the first tenth that adds up to 200 * (4^0.1 - 1) / ln
    // 4 = 21.45 cycles, and over the last tenth to 800 * (1 - 4^-0.1) / ln 4 = 74.7.
    const std::size_t tenth = SamplesFor(0.1);
    // An exponential glide: about 214 Hz over the first tenth, about 746 Hz over the last.
    EXPECT_NEAR(Cycles(r.samples, 0, tenth), 21, 2);
    EXPECT_NEAR(Cycles(r.samples, r.samples.size() - tenth, r.samples.size()), 75, 2);
}

TEST(ClipSynthTest, EnvelopeRestsAndVoicesShapeTheClip) {
    // The attack starts from silence and the release ends in it, so nothing clicks.
    Result edge = Make(R"({"notes": [{"wave": "square", "frequency": 100, "duration": 0.2,
                                      "attack": 0.05, "release": 0.05}]})");
    ASSERT_TRUE(edge.ok());
    // A square wave has no quiet part of its own, so a low peak in the first and last 20 samples
    // can come only from the envelope.
    EXPECT_LT(Peak(edge.samples, 0, 20), 1000);
    EXPECT_LT(Peak(edge.samples, edge.samples.size() - 20), 1000);
    // This window lies between the end of the attack at 0.05 s and the start of the release at 0.2
    // - 0.05 = 0.15 s, where the envelope is fully open.
    EXPECT_GT(Peak(edge.samples, SamplesFor(0.08), SamplesFor(0.12)), 20000);

    // A rest is silence of its length; voices play together and the clip is the longest.
    Result mixed = Make(R"({"voices": [
        [{"rest": 0.1}, {"wave": "sine", "frequency": 440, "duration": 0.1}],
        [{"wave": "sine", "frequency": 660, "duration": 0.05}, {"rest": 0.3}]]})");
    ASSERT_TRUE(mixed.ok());
    // The first voice lasts 0.1 + 0.1 = 0.2 s and the second 0.05 + 0.3 = 0.35 s. A rest at the
    // end counts towards the length although nothing sounds in it.
    EXPECT_EQ(mixed.samples.size(), SamplesFor(0.35));
    // Only the second voice sounds here, since the first is still in its rest.
    EXPECT_GT(Peak(mixed.samples, 0, SamplesFor(0.05)), 1000);
    // Both voices rest from 0.05 to 0.1 s, so the mix must be exactly zero, not just quiet.
    EXPECT_EQ(Peak(mixed.samples, SamplesFor(0.05), SamplesFor(0.1)), 0);
    // Now the first voice sounds alone, and after 0.2 s only the closing rest of the second is
    // left.
    EXPECT_GT(Peak(mixed.samples, SamplesFor(0.1), SamplesFor(0.2)), 1000);
    EXPECT_EQ(Peak(mixed.samples, SamplesFor(0.2)), 0);
}

TEST(ClipSynthTest, LoudVoicesAreClampedNotWrapped) {
    // Two equal notes stay in phase, so their levels add up at every sample. Without edges the sum
    // is already over full scale at the start of the clip.
    Result r = Make(R"({"voices": [
        [{"wave": "square", "frequency": 100, "duration": 0.1, "attack": 0, "release": 0}],
        [{"wave": "square", "frequency": 100, "duration": 0.1, "attack": 0, "release": 0}]]})");
    ASSERT_TRUE(r.ok());
    // 0.7 + 0.7 would wrap a 16-bit sample to the other sign without the clamp.
    EXPECT_EQ(r.samples[10], 32767);
    // At 100 Hz a period lasts 0.01 s, so 0.0075 s is the middle of the negative half. The lower
    // limit is -32767, not -32768, which keeps both halves of the wave equally high.
    EXPECT_EQ(r.samples[SamplesFor(0.0075)], -32767);
}

TEST(ClipSynthTest, DefaultEdgesFitAShortNote) {
    // The note lasts just 4 ms and names no edges. Edges written in a recipe are refused when they
    // do not fit, but default ones must not make a short note fail.
    Result r = Make(R"({"notes": [{"wave": "sine", "frequency": 1000, "duration": 0.004}]})");
    ASSERT_TRUE(r.ok()) << r.errors[0];
    EXPECT_EQ(r.samples.size(), SamplesFor(0.004));
    std::vector<std::string> errors;
    // Parse is called directly because the samples alone do not show which edge lengths were
    // chosen.
    auto recipe = ClipSynth::Parse(
        R"({"notes": [{"wave": "sine", "frequency": 1000, "duration": 0.004}]})", "t", errors);
    ASSERT_TRUE(recipe);
    // A plain list of notes is stored as a single voice, so its first note is at voice 0, position
    // 0.
    const auto& n = recipe->voices[0][0];
    // The small margin allows for rounding when the two edges are added as doubles.
    EXPECT_LE(n.attack + n.release, n.duration + 1e-12);
}

TEST(ClipSynthTest, BadRecipesNameTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* error;
    };
    // These are the fields of a valid note without its braces, so a case can add one wrong field
    // and leave the rest correct.
    const std::string note = R"("wave": "sine", "frequency": 440, "duration": 0.1)";
    const std::string big(1001, 'x');
    std::string manyNotes = R"({"notes": [)";
    // One note more than the limit of 1000. The rests add up to only 1.001 s, so the limit of 10 s
    // on the clip's length is not what refuses it.
    for (int i = 0; i < 1001; ++i)
        manyNotes += std::string(i ? "," : "") + R"({"rest": 0.001})";
    manyNotes += "]}";
    std::string manyVoices = R"({"voices": [)";
    // Nine valid voices, one more than the allowed eight.
    for (int i = 0; i < 9; ++i)
        manyVoices += std::string(i ? "," : "") + "[{" + note + "}]";
    manyVoices += "]}";
    // Each pair is a recipe and a piece of the message it must give. Some limits concern sums:
    // edges of 0.06 and 0.05 s each fit a note of 0.1 s, but together they make 0.11 s; notes of 6
    // and 5 s are each allowed, but the clip would last 11 s. Positions in a message count from
    // zero, and with several voices the voice comes first, as in voices[1][0].
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "test.json:1:1"},
        {"{\"notes\": [", "test.json:1:"},
        {R"({"notes": [{)" + note + R"(}], "notes": []})", "duplicate key"},
        {"[1, 2]", "test.json: expected an object with \"notes\" or \"voices\", got a list"},
        {"{}", "missing \"notes\" (or \"voices\")"},
        {R"({"notes": [{)" + note + R"(}], "voices": [[{)" + note + "}]]}", "not both"},
        {R"({"notes": [{)" + note + R"(}], "tempo": 120})", "test.json: tempo: unknown key"},
        {R"({"notes": []})", "test.json: notes: has no notes"},
        {R"({"notes": {"wave": "sine"}})", "notes: expected a list of notes, got an object"},
        {R"({"notes": [3]})", "notes[0]: expected a note or a rest (an object), got a number"},
        {R"({"notes": [{"frequency": 440, "duration": 1}]})", "notes[0]: missing \"wave\""},
        {R"({"notes": [{"wave": "sine", "duration": 1}]})", "notes[0]: missing \"frequency\""},
        {R"({"notes": [{"wave": "hum", "frequency": 440, "duration": 1}]})",
         "notes[0].wave: expected one of sine, square, triangle, saw, noise, got \"hum\""},
        {R"({"notes": [{"wave": 1, "frequency": 440, "duration": 1}]})", "got a number"},
        {R"({"notes": [{)" + note + R"(, "pitch": 2}]})", "notes[0].pitch: unknown key"},
        {R"({"notes": [{"wave": "sine", "frequency": 10, "duration": 1}]})",
         "notes[0].frequency: must be between 20 and 20000 Hz, not 10"},
        {R"({"notes": [{"wave": "sine", "frequency": 1e9, "duration": 1}]})", "not 1e+09"},
        {R"({"notes": [{"wave": "sine", "frequency": "H2", "duration": 1}]})",
         "notes[0].frequency: unknown note name \"H2\""},
        {R"({"notes": [{"wave": "sine", "frequency": "C0", "duration": 1}]})",
         "note \"C0\" is outside 20 to 20000 Hz"},
        {R"({"notes": [{"wave": "sine", "frequency": true, "duration": 1}]})",
         "expected a number of Hz or a note name such as \"A4\", got a bool"},
        {R"({"notes": [{"wave": "sine", "frequency": 440, "sweep": 5, "duration": 1}]})",
         "notes[0].sweep: must be between 20 and 20000 Hz"},
        {R"({"notes": [{"wave": "sine", "frequency": 440, "duration": 0}]})",
         "notes[0].duration: must be more than 0 seconds"},
        {R"({"notes": [{"wave": "sine", "frequency": 440, "duration": -1}]})",
         "notes[0].duration: must be between 0 and 10 seconds, not -1"},
        {R"({"notes": [{"wave": "sine", "frequency": 440, "duration": "1"}]})",
         "notes[0].duration: expected a number of seconds, got a text"},
        {R"({"notes": [{)" + note + R"(, "volume": 1.5}]})",
         "notes[0].volume: must be between 0 and 1"},
        {R"({"volume": -0.1, "notes": [{)" + note + "}]}", "test.json: volume: must be between"},
        {R"({"notes": [{)" + note + R"(, "attack": 0.06, "release": 0.05}]})",
         "notes[0]: attack and release (0.11 s) are longer than the note (0.1 s)"},
        {R"({"notes": [{)" + note + R"(, "attack": 0.2}]})",
         "notes[0].attack: is longer than the note"},
        {R"({"notes": [{)" + note + R"(, "release": 0.2}]})",
         "notes[0].release: is longer than the note"},
        {R"({"notes": [{"rest": 0.1, "wave": "sine"}]})",
         "notes[0].wave: a rest takes only \"rest\""},
        {R"({"notes": [{"rest": 11}]})", "notes[0].rest: must be between 0 and 10 seconds"},
        {R"({"notes": [{"rest": 0}]})", "the clip is silent"},
        {R"({"voices": [[{"wave": "sine", "frequency": 440, "duration": 6},
                         {"wave": "sine", "frequency": 440, "duration": 5}]]})",
         "test.json: the clip lasts 11 s; at most 10 s"},
        {R"({"voices": []})", "voices: expected a list of 1 to 8 voices"},
        {manyVoices, "voices: expected a list of 1 to 8 voices"},
        {R"({"voices": [[{)" + note + R"(}], [{"wave": "x"}]]})", "voices[1][0].wave"},
        {manyNotes, "notes: has 1001 notes; at most 1000"},
        {"{\"notes\": [[[[[[[[[1]]]]]]]]]}", "nesting"},
    };
    for (const auto& [text, error] : cases) {
        Result r = Make(text);
        EXPECT_FALSE(r.ok()) << text.substr(0, 200);
        // A refused recipe gives no samples at all, not the part that was read before the fault.
        EXPECT_TRUE(r.samples.empty());
        // One fault can lead to several messages, so the wanted one may stand anywhere in the
        // list.
        const bool found = std::any_of(r.errors.begin(), r.errors.end(), [&](const std::string& e) {
            return e.find(error) != std::string::npos;
        });
        EXPECT_TRUE(found) << "for " << text.substr(0, 200) << "\nwanted: " << error
                           << "\ngot: " << (r.errors.empty() ? "(none)" : r.errors[0]);
        // rfind with position 0 tests for a prefix: each message must begin with the file name,
        // not merely contain it.
        for (const auto& e : r.errors)
            EXPECT_EQ(e.rfind("test.json", 0), 0u) << e;
    }
}

TEST(ClipSynthTest, EveryFaultOfARecipeIsListedUpToALimit) {
    Result r = Make(R"({"volume": 3, "notes": [
        {"wave": "hum", "frequency": 440, "duration": 1},
        {"wave": "sine", "frequency": 5, "duration": 1}]})");
    // One error comes from the clip's volume and one from each note, so reading goes on after a
    // fault, both inside the list and outside it.
    EXPECT_EQ(r.errors.size(), 3u);

    std::string text = R"({"notes": [)";
    // Each of the 200 notes has an unknown wave, which is enough to run into the limit.
    for (int i = 0; i < 200; ++i)
        text += std::string(i ? "," : "") + R"({"wave": "x", "frequency": 440, "duration": 1})";
    text += "]}";
    r = Make(text);
    // The extra entry is the closing line that says the list was cut short.
    ASSERT_EQ(r.errors.size(), ClipSynth::kMaxErrors + 1);
    EXPECT_EQ(r.errors.back(), "test.json: more errors not shown");
}

TEST(ClipSynthTest, RecipesAreReadThroughTheAssets) {
    testing_support::TempAssets assets;
    assets.Write("sounds/beep.json",
                 R"({"notes": [{"wave": "sine", "frequency": 880, "duration": 0.1}]})");
    assets.Write("sounds/broken.json", R"({"notes": [{"wave": "sine"}]})");
    // Scenes name a clip without an extension, and the recipe path adds it.
    EXPECT_EQ(ClipSynth::RecipePath("sounds/beep"), "sounds/beep.json");

    Result ok = ClipSynth::FromAssets(assets.files(), "sounds/beep");
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok.samples.size(), SamplesFor(0.1));

    Result broken = ClipSynth::FromAssets(assets.files(), "sounds/broken");
    ASSERT_FALSE(broken.ok());
    // The note lacks its duration too, but the missing frequency is reported first. The message
    // gives the full path on disk, so the file can be opened from the log.
    EXPECT_NE(broken.errors[0].find((assets.root() / "sounds/broken.json").string() +
                                    ": notes[0]: missing \"frequency\""),
              std::string::npos)
        << broken.errors[0];

    Result missing = ClipSynth::FromAssets(assets.files(), "sounds/none");
    ASSERT_FALSE(missing.ok());
    // With no file to point at, the message names the clip as it was asked for.
    EXPECT_NE(missing.errors[0].find("sound \"sounds/none\": no such file"), std::string::npos);

    // A clip name from a scene file cannot reach outside the assets.
    Result outside = ClipSynth::FromAssets(assets.files(), "../sounds/beep");
    ASSERT_FALSE(outside.ok());
    // The text tells this refusal apart from a file that just does not exist.
    EXPECT_NE(outside.errors[0].find("outside the assets"), std::string::npos);
}

// Every string of the shipped scenes and templates that names a sound or a piece of music.
void CollectClips(const nlohmann::json& j, std::set<std::string>& out) {
    // Only values are looked at, at any depth; object keys are not, because iterating over a JSON
    // object yields its values. The set keeps a clip named by several scenes from being checked
    // more than once.
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s.rfind("sounds/", 0) == 0 || s.rfind("music/", 0) == 0) out.insert(s);
    } else if (j.is_structured()) {
        for (const auto& child : j)
            CollectClips(child, out);
    }
}

TEST(ClipSynthTest, EveryShippedSoundHasACleanRecipe) {
    // Unlike the tests above, this one reads the real asset folder, so its result depends on the
    // shipped files.
    const std::filesystem::path root = AssetFiles::DefaultRoot();
    std::set<std::string> clips;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder))
            if (entry.path().extension() == ".json") {
                // With exceptions turned off, text that is not JSON gives a discarded value. That
                // is neither a string nor a structure, so CollectClips adds nothing for it.
                std::ifstream in(entry.path());
                CollectClips(nlohmann::json::parse(in, nullptr, false), clips);
            }
    // These names are added by hand, so they are checked even when no scene or template mentions
    // them.
    for (const char* known : {"sounds/click", "sounds/win", "sounds/lose", "sounds/popup",
                              "sounds/task", "sounds/correct", "sounds/wrong", "music/morning"})
        clips.insert(known);

    AssetFiles files(root);
    for (const std::string& clip : clips) {
        Result r = ClipSynth::FromAssets(files, clip);
        // This stops the whole test at the first clip without a usable recipe, because the
        // measurements below need samples.
        ASSERT_TRUE(r.ok()) << clip << ": " << r.errors[0];
        const double seconds = static_cast<double>(r.samples.size()) / ClipSynth::kSampleRate;
        // Effects are short; music is a loop.
        EXPECT_LE(seconds, clip.rfind("sounds/", 0) == 0 ? 2.0 : ClipSynth::kMaxSeconds) << clip;
        EXPECT_GT(Peak(r.samples), 3000) << clip << " is too quiet to hear";
        // The clamp holds samples at 32767, so a peak that reaches this value may have been cut
        // off. Staying below it shows that the mix fitted.
        EXPECT_LT(Peak(r.samples), 32767) << clip << " clips";
        // Starts and ends near silence: no click at either end.
        EXPECT_LT(Peak(r.samples, 0, 4), 2000) << clip;
        EXPECT_LT(Peak(r.samples, r.samples.size() - 4), 2000) << clip;
    }
}

}  // namespace
}  // namespace engine
