/*
 * Turns synthesised clips into mixer chunks and plays them on a growing set of SDL_mixer channels.
 * A play request goes through Clip, which finds or makes the cached chunk, then Start, which takes
 * a channel and records whose sound it is. The records in channels_ share their index with the
 * mixer's channels, and Play, Stop and GroupVolumeChanged search them for the sounds to act on.
 * Create opens the audio that the destructor closes.
 */
#include "engine/audio/sdl/MixerAudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Appends the low bytes of v, least significant first: v = 300 with two bytes gives 0x2C, 0x01.
void PutLE(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A WAV image of the samples: SDL_mixer then converts it to whatever format the device
// was opened with, which may differ from the synthesiser's.
std::vector<std::uint8_t> WavImage(const std::vector<std::int16_t>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size leaves out the first 8 bytes of the 44-byte header: 100 samples are 200 data
    // bytes, so it is 236.
    PutLE(out, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);  // PCM
    PutLE(out, 1, 2);  // mono
    PutLE(out, ClipSynth::kSampleRate, 4);
    // Bytes per second: a mono frame is 2 bytes, the block size written next.
    PutLE(out, ClipSynth::kSampleRate * 2, 4);
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    tag("data");
    PutLE(out, dataBytes, 4);
    for (std::int16_t s : samples)
        PutLE(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

// Clamps, scales to the mixer's 0 to 128 and rounds to nearest: 0.7 gives 90.1, cut to 90.
int MixVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::Create(const AssetFiles& assets, Log& log,
                                                           std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("no sound: ") + SDL_GetError();
        return nullptr;
    }
    // Small buffers: a click must sound with the tap, not a tenth of a second later.
    if (Mix_OpenAudio(ClipSynth::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        if (error) *error = std::string("no sound: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioDevice> device(new MixerAudioDevice(assets, log));
    // Sized by what the mixer really allocated, not by what was asked for.
    device->channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kStartChannels)));
    return device;
}

MixerAudioDevice::~MixerAudioDevice() {
    // Sounds stop first, since a playing channel still reads its chunk; chunks are freed while the
    // mixer is open.
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : clips_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioDevice::Clip(const std::string& name) {
    // A cached null counts as found, so a failed clip is neither retried nor logged again.
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    ClipSynth::Result made = ClipSynth::FromAssets(assets_, name);
    if (!made.ok()) {
        // Once per clip: the game goes on without that sound.
        for (const auto& e : made.errors)
            log_.Warning("sound \"" + name + "\" is silent: " + e);
    } else {
        const std::vector<std::uint8_t> wav = WavImage(made.samples);
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        // The 1 makes the loader close rw itself; the chunk holds its own samples, so wav may go
        // afterwards.
        chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) log_.Warning("sound \"" + name + "\" is silent: " + Mix_GetError());
    }
    clips_[name] = chunk;
    return chunk;
}

bool MixerAudioDevice::Prepare(const std::string& clip) {
    return Clip(clip) != nullptr;
}

int MixerAudioDevice::Start(const AudioSource& source, Mix_Chunk* chunk, float volume, int loops,
                            bool own) {
    int channel = Mix_PlayChannel(-1, chunk, loops);
    if (channel < 0 && static_cast<int>(channels_.size()) < kMaxChannels) {
        // Doubles up to the limit: 16, 32, 64.
        const int more = std::min(kMaxChannels, static_cast<int>(channels_.size()) * 2);
        channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(more)));
        channel = Mix_PlayChannel(-1, chunk, loops);
    }
    // Every channel busy: this sound is dropped, as a full mixer on a phone would.
    if (channel < 0) return -1;
    // A mixer channel keeps the volume of the sound before, so each start sets it.
    Mix_Volume(channel, MixVolume(volume * GroupScale(source)));
    // PauseAll reaches only sounds already started, so a new one is paused here.
    if (paused_) Mix_Pause(channel);
    channels_[static_cast<std::size_t>(channel)] = {source.Life(), own, volume, source.group()};
    return channel;
}

void MixerAudioDevice::GroupVolumeChanged() {
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        const Channel& ch = channels_[c];
        // A finished sound leaves its record behind until the channel is reused, so the mixer is
        // asked as well.
        if (ch.owner.expired() || !Mix_Playing(static_cast<int>(c))) continue;
        Mix_Volume(static_cast<int>(c), MixVolume(ch.volume * GroupVolume(ch.group)));
    }
}

void MixerAudioDevice::PlayOneShot(const AudioSource& source, const AudioClip& clip, float volume) {
    if (Mix_Chunk* chunk = Clip(clip.name)) Start(source, chunk, volume, 0, false);
}

// The source's earlier clip is halted before the new one is looked up, so it ends even if the new
// one cannot be made. One-shots have own = false and play on.
void MixerAudioDevice::Play(const AudioSource& source) {
    const LifeToken* me = source.Life().get();
    for (std::size_t c = 0; c < channels_.size(); ++c)
        if (channels_[c].own && channels_[c].owner.lock().get() == me) {
            Mix_HaltChannel(static_cast<int>(c));
            channels_[c] = {};
        }
    if (Mix_Chunk* chunk = Clip(source.clip.name))
        Start(source, chunk, source.volume, source.loop ? -1 : 0, true);
}

void MixerAudioDevice::Stop(const AudioSource& source) {
    const LifeToken* me = source.Life().get();
    for (std::size_t c = 0; c < channels_.size(); ++c)
        if (channels_[c].owner.lock().get() == me) {
            Mix_HaltChannel(static_cast<int>(c));
            channels_[c] = {};
        }
}

void MixerAudioDevice::PauseAll(bool paused) {
    paused_ = paused;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

int MixerAudioDevice::Playing() const {
    return Mix_Playing(-1);
}

}  // namespace engine
