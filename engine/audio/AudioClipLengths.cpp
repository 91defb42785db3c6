/*
 * Finds how long a sound lasts from its recipe file, going through the scene manager's cache. When
 * the recipe cannot be read or parsed, the reason is logged and the length is 0, so callers get a
 * number either way.
 */
#include "engine/audio/AudioClipLengths.h"

#include <string>
#include <vector>

#include "engine/audio/ClipSynth.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {

struct ClipLength {
    double seconds = 0.0;
};

ClipLength Read(const AssetFiles& files, const std::string& name, Log& log) {
    const std::string path = ClipSynth::RecipePath(name);
    std::string why;
    auto text = files.ReadText(path, &why);
    if (!text) {
        // A file that exists but cannot be read is an error; one that is not there is only a
        // warning.
        log.Write(files.Exists(path) ? LogLevel::Error : LogLevel::Warning,
                  "sound \"" + name + "\": " + why + "; its length counts as 0 s");
        return {};
    }
    std::vector<std::string> errors;
    auto recipe = ClipSynth::Parse(*text, files.Describe(path), errors);
    if (!recipe) {
        // Only the first parse error is logged.
        log.Error("sound \"" + name + "\": " + (errors.empty() ? std::string() : errors.front()) +
                  "; its length counts as 0 s");
        return {};
    }
    return {recipe->Seconds()};
}

}  // namespace

double AudioClipLengths::Seconds(World& world, const AudioClip& clip) {
    // No sound is a normal case: it gives 0 without a file read or a log line.
    if (clip.empty()) return 0.0;
    Log& log = world.log();
    const std::string& name = clip.name;
    return world.scenes()
        .Cached<ClipLength>(ClipSynth::RecipePath(name),
                            [&](const AssetFiles& files) { return Read(files, name, log); })
        ->seconds;
}

}  // namespace engine
