// The player's sound: clips made by ClipSynth from their recipes (once, then cached) and
// played through SDL_mixer. One-shots take any free channel; a source's own clip (Play)
// keeps one channel, which its next Play replaces; Stop ends both.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Object.h"
#include "engine/platform/AssetFiles.h"

struct Mix_Chunk;

namespace engine {

class Log;

class MixerAudioDevice : public AudioDevice {
  public:
    // nullptr with `error` set when there is no sound device (a server, a test machine).
    static std::unique_ptr<MixerAudioDevice> Create(const AssetFiles& assets, Log& log,
                                                    std::string* error);
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volume) override;
    void Play(const AudioSource& source) override;
    void Stop(const AudioSource& source) override;
    void PauseAll(bool paused) override;

    bool paused() const { return paused_; }
    // Channels sounding now (paused ones included).
    int Playing() const;
    // Makes the clip now rather than on its first play; false when it cannot be made.
    bool Prepare(const std::string& clip);

    static constexpr int kStartChannels = 16;
    static constexpr int kMaxChannels = 64;

  private:
    MixerAudioDevice(const AssetFiles& assets, Log& log) : assets_(assets), log_(log) {}
    Mix_Chunk* Clip(const std::string& name);
    // The channel it plays on, or -1 when every channel is busy.
    int Start(const AudioSource& source, Mix_Chunk* chunk, float volume, int loops, bool own);

    struct Channel {
        std::weak_ptr<LifeToken> owner;
        bool own = false;  // the source's Play channel, not a one-shot
        // Before the group volume, which a change of the player's volumes reapplies.
        float volume = 1.0f;
        AudioGroup group = AudioGroup::Sound;
    };

    void GroupVolumeChanged() override;

    AssetFiles assets_;
    Log& log_;
    std::map<std::string, Mix_Chunk*> clips_;  // nullptr: a clip that could not be made
    std::vector<Channel> channels_;
    bool paused_ = false;
};

}  // namespace engine
