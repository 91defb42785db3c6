// An audio device that plays nothing and remembers what was played when, so that tests
// (and the headless runner's log) can see which clip played in which frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class Log;
class Time;

class RecordingAudioDevice : public AudioDevice {
  public:
    struct Played {
        std::string clip;
        std::string sourcePath;  // the source's object path
        // After the group volume.
        float volume = 1.0f;
        bool oneShot = true;
        bool loop = false;
        std::int64_t frame = 0;
        double time = 0.0;
    };

    // With a log, each sound also writes "sound: <clip>" so that runner scripts can expect it.
    RecordingAudioDevice(const Time& time, Log* log = nullptr) : time_(time), log_(log) {}

    void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volume) override;
    void Play(const AudioSource& source) override;
    void Stop(const AudioSource& source) override;
    void PauseAll(bool paused) override { paused_ = paused; }

    const std::vector<Played>& played() const { return played_; }
    // The object paths of the sources that were stopped, in order.
    const std::vector<std::string>& stopped() const { return stopped_; }
    std::size_t Count(const std::string& clip) const;
    bool paused() const { return paused_; }
    void Clear() {
        played_.clear();
        stopped_.clear();
    }

  private:
    void Record(const AudioSource& source, const AudioClip& clip, float volume, bool oneShot,
                bool loop);

    const Time& time_;
    Log* log_;
    std::vector<Played> played_;
    std::vector<std::string> stopped_;
    bool paused_ = false;
};

}  // namespace engine
