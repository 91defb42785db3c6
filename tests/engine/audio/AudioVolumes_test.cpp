// The player's music and sound volumes: what the recording device hears of looping music and
// of sounds under each volume, and the volumes kept in the store and changed by steps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/audio/VolumeSettings.h"
#include "engine/store/KeyValueStore.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TestWorld;

// What is heard is the source's volume, times any one-shot scale, times the volume of its group,
// music or sound. The first test loads this level and reads the products from the recording
// device. The second follows the group volumes themselves: VolumeSettings reads them from the
// store, passes them to the device, and writes each step back so that a later session finds it.
constexpr const char* kLevel = R"({"objects": [
    {"name": "Music", "components": [{"type": "engine::AudioSource", "fields": {
        "clip": "music/morning", "volume": 0.6, "loop": true, "playOnAwake": true,
        "music": true}}]},
    {"name": "Sfx", "components": [{"type": "engine::AudioSource",
        "fields": {"volume": 0.8}}]}]})";

TEST(AudioVolumesTest, MusicLoopsUnderTheMusicVolumeAndSoundsUnderTheSoundVolume) {
    TestWorld world;
    RecordingAudioDevice device(world->time());
    world->SetService<AudioDevice>(&device);
    // Set before the scene loads, because the music starts during loading and its recorded volume
    // is taken then.
    device.SetGroupVolume(AudioGroup::Music, 0.5f);
    device.SetGroupVolume(AudioGroup::Sound, 0.25f);
    world.LoadSceneJson("s", kLevel);
    world.Frames(3);

    ASSERT_EQ(device.played().size(), 1u) << "the music starts by itself, once";
    const auto& music = device.played()[0];
    EXPECT_EQ(music.clip, "music/morning");
    EXPECT_TRUE(music.loop);
    EXPECT_FALSE(music.oneShot);
    // The source's 0.6 times the music volume of 0.5.
    EXPECT_FLOAT_EQ(music.volume, 0.3f);

    auto* sfx = world.Object("Sfx").GetComponent<AudioSource>();
    // This source is not marked as music, so it falls under the sound volume: 0.8 x 0.25 = 0.2,
    // the same for a one-shot as for its own clip.
    sfx->PlayOneShot({"sounds/click"});
    sfx->clip = {"sounds/win"};
    sfx->Play();
    ASSERT_EQ(device.played().size(), 3u);
    EXPECT_FLOAT_EQ(device.played()[1].volume, 0.2f);
    EXPECT_FALSE(device.played()[2].loop);
    EXPECT_FLOAT_EQ(device.played()[2].volume, 0.2f);

    // Volumes outside 0..1 are clamped; silence is a volume like any other.
    device.SetGroupVolume(AudioGroup::Sound, 4.0f);
    device.SetGroupVolume(AudioGroup::Music, -1.0f);
    sfx->PlayOneShot({"sounds/click"});
    world.Object("Music").GetComponent<AudioSource>()->Play();
    // The 4.0 became 1, leaving the source's own 0.8. The music's -1.0 became 0, and its play is
    // still recorded, at volume 0.
    EXPECT_FLOAT_EQ(device.played()[3].volume, 0.8f);
    EXPECT_FLOAT_EQ(device.played()[4].volume, 0.0f);
}

TEST(AudioVolumesTest, TheVolumesComeFromTheStoreAndStepsAreKept) {
    struct Case {
        const char* what;
        bool stored;
        float value;
        float want;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Not-a-number compares false with everything, so a plain clamp need not catch it; it has to
    // count as full volume, like a missing entry.
    const Case cases[] = {
        {"nothing stored: full", false, 0.0f, 1.0f},
        {"a stored volume", true, 0.3f, 0.3f},
        {"silence", true, 0.0f, 0.0f},
        {"above full", true, 7.0f, 1.0f},
        {"below silence", true, -2.0f, 0.0f},
        {"not a number", true, nan, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        auto store = KeyValueStore::InMemory(world.log());
        // When nothing is stored the key stays absent, which differs from a stored 0: absent means
        // full, 0 means silent.
        if (c.stored) store->SetFloat(VolumeSettings::kMusicKey, c.value);
        RecordingAudioDevice device(world->time());
        // Constructing the settings is enough to bring the device into line, as the checks on both
        // show without any step being made.
        VolumeSettings volumes(*store, &device);
        EXPECT_FLOAT_EQ(volumes.volume(AudioGroup::Music), c.want);
        EXPECT_FLOAT_EQ(device.GroupVolume(AudioGroup::Music), c.want);
        EXPECT_FLOAT_EQ(volumes.volume(AudioGroup::Sound), 1.0f) << "the other is its own";
    }

    TestWorld world;
    auto store = KeyValueStore::InMemory(world.log());
    RecordingAudioDevice device(world->time());
    VolumeSettings volumes(*store, &device);
    EXPECT_FLOAT_EQ(volumes.Step(AudioGroup::Sound, VolumeSettings::kStep), 1.0f) << "at most full";
    // Three steps down from 1.0 give 0.7, so one step is a tenth.
    for (int i = 0; i < 3; ++i)
        volumes.Step(AudioGroup::Sound, -VolumeSettings::kStep);
    // The fallback of -1 is no possible volume, so a step that was never saved would show up here.
    EXPECT_FLOAT_EQ(store->GetFloat(VolumeSettings::kSoundKey, -1.0f), 0.7f);
    EXPECT_FLOAT_EQ(device.GroupVolume(AudioGroup::Sound), 0.7f);
    // Seven steps reach zero from 0.7 and the other five must stay there. The check is exact
    // because repeated float subtraction can leave a tiny remainder.
    for (int i = 0; i < 12; ++i)
        volumes.Step(AudioGroup::Sound, -VolumeSettings::kStep);
    EXPECT_EQ(volumes.volume(AudioGroup::Sound), 0.0f) << "exactly silent, not a rounding above";
    EXPECT_FLOAT_EQ(volumes.volume(AudioGroup::Music), 1.0f);
    // A later session starts where this one left off.
    VolumeSettings next(*store, nullptr);
    // The second settings object shares only the store and has no device, so the silence it
    // reports was read from what the steps saved.
    EXPECT_EQ(next.volume(AudioGroup::Sound), 0.0f);
}

}  // namespace
}  // namespace engine
