// What an audio source sends to the world's audio device, and when it stays silent.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TestWorld;

// These tests connect a recording device to a world and check which plays and stops an audio
// source sends to it. The device has to be registered before a scene loads or a source plays,
// because a source that plays on awake sounds during loading. The cases cover starting by itself,
// one-shots laid over a playing clip, refusals when switched off, and a world with no device at
// all.
TEST(AudioSourceTest, PlayOnAwakeSoundsForEnabledSourcesOnly) {
    TestWorld world;
    RecordingAudioDevice device(world->time());
    world->SetService<AudioDevice>(&device);
    world.LoadSceneJson("s", R"({"objects": [
        {"name": "Music", "components": [{"type": "engine::AudioSource",
            "fields": {"clip": "music", "loop": true, "playOnAwake": true, "volume": 0.5}}]},
        {"name": "Off", "components": [{"type": "engine::AudioSource", "enabled": false,
            "fields": {"clip": "hum", "playOnAwake": true}}]},
        {"name": "Quiet", "components": [{"type": "engine::AudioSource",
            "fields": {"clip": "hum"}}]}]})");

    // Of the three sources only "Music" may sound: "Off" asks to play on awake but is disabled,
    // and "Quiet" is enabled but never asks.
    ASSERT_EQ(device.played().size(), 1u);
    EXPECT_EQ(device.played()[0].clip, "music");
    EXPECT_EQ(device.played()[0].sourcePath, "Music");
    EXPECT_FALSE(device.played()[0].oneShot);
    EXPECT_FLOAT_EQ(device.played()[0].volume, 0.5f);
    EXPECT_TRUE(world.Object("Music").GetComponent<AudioSource>()->isPlaying());
    EXPECT_FALSE(world.Object("Off").GetComponent<AudioSource>()->isPlaying());
}

TEST(AudioSourceTest, OneShotsScaleTheVolumeAndLeaveThePlayingClip) {
    TestWorld world;
    RecordingAudioDevice device(world->time());
    world->SetService<AudioDevice>(&device);
    auto* source = world->CreateGameObject("Fx").AddComponent<AudioSource>();
    source->clip = {"engine"};
    source->volume = 0.8f;
    source->Play();

    // The scale multiplies the source's own volume, 0.8 x 0.5 = 0.4. Without a scale the next call
    // plays at the full 0.8.
    source->PlayOneShot({"horn"}, 0.5f);
    source->PlayOneShot({"horn"});

    EXPECT_TRUE(source->isPlaying());
    ASSERT_EQ(device.played().size(), 3u);
    EXPECT_FLOAT_EQ(device.played()[1].volume, 0.4f);
    EXPECT_FLOAT_EQ(device.played()[2].volume, 0.8f);
    // Starting a one-shot must not send a stop for the clip already playing; the only stop comes
    // from Stop() below.
    EXPECT_TRUE(device.stopped().empty());

    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(device.stopped().size(), 1u);
}

TEST(AudioSourceTest, ASwitchedOffSourceOrAMissingClipPlaysNothing) {
    TestWorld world;
    RecordingAudioDevice device(world->time());
    world->SetService<AudioDevice>(&device);
    GameObject& go = world->CreateGameObject("Fx");
    auto* source = go.AddComponent<AudioSource>();

    // With no clip there is nothing to play, and neither this call nor the next may log the
    // disabled-source message counted at the end.
    source->PlayOneShot({});
    source->Play();  // no clip of its own
    EXPECT_FALSE(source->isPlaying());

    // A clip is set before switching off, so the silence that follows is due to the switch and not
    // to a missing clip.
    source->clip = {"engine"};
    source->setEnabled(false);
    source->Play();
    source->PlayOneShot({"horn"});
    // The component is enabled again so that the last refusal comes from the inactive object
    // alone.
    source->setEnabled(true);
    go.SetActive(false);
    source->PlayOneShot({"horn"});

    EXPECT_TRUE(device.played().empty());
    EXPECT_FALSE(source->isPlaying());
    // Three refusals: Play() and PlayOneShot() on the disabled component, then PlayOneShot() on
    // the inactive object.
    EXPECT_EQ(world.log().Count("Can not play a disabled audio source ('Fx')"), 3u);
}

TEST(AudioSourceTest, WithoutADeviceSourcesAreSilent) {
    // No audio service is registered, so each call must cope without one, neither throwing nor
    // logging.
    TestWorld world;
    auto* source = world->CreateGameObject("Fx").AddComponent<AudioSource>();
    source->clip = {"engine"};
    EXPECT_NO_THROW({
        source->Play();
        source->PlayOneShot({"horn"});
        source->Stop();
    });
    EXPECT_TRUE(world.log().Lines().empty());
}

}  // namespace
}  // namespace engine
