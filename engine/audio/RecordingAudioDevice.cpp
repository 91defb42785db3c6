/*
 * Turns each play call into a Played entry and each stop into an object path, kept in call order.
 * PlayOneShot and Play both go through Record, which stamps the entry with the current frame and
 * time.
 */
#include "engine/audio/RecordingAudioDevice.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void RecordingAudioDevice::Record(const AudioSource& source, const AudioClip& clip, float volume,
                                  bool oneShot, bool loop) {
    // The group volume is applied at the moment of the call, so changing it later leaves earlier
    // entries as they were.
    played_.push_back({clip.name, source.gameObject().Path(), volume * GroupScale(source), oneShot,
                       loop, time_.frameCount(), time_.time()});
    if (log_) log_->Print("sound: " + clip.name);
}

void RecordingAudioDevice::PlayOneShot(const AudioSource& source, const AudioClip& clip,
                                       float volume) {
    Record(source, clip, volume, true, false);
}

void RecordingAudioDevice::Play(const AudioSource& source) {
    Record(source, source.clip, source.volume, false, source.loop);
}

void RecordingAudioDevice::Stop(const AudioSource& source) {
    stopped_.push_back(source.gameObject().Path());
}

// Counts one-shots and full plays alike, since the last Clear.
std::size_t RecordingAudioDevice::Count(const std::string& clip) const {
    return static_cast<std::size_t>(std::count_if(played_.begin(), played_.end(),
                                                  [&](const Played& p) { return p.clip == clip; }));
}

}  // namespace engine
