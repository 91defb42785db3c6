// The level's sound effects: PlaySound plays a set clip once on the sound source, on top
// of what the source already plays, and does nothing for an unset clip.
#include <gtest/gtest.h>

#include "engine/audio/AudioManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/core/NullReferenceError.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TestWorld;

// A level object carries the manager and its child carries the source that the manager plays
// through, while a recording device registered as the world's audio service keeps what would have
// been heard. The tests call PlaySound() and then inspect the device's lists and the log.
class AudioManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        world->SetService<AudioDevice>(&device);
        GameObject& level = world->CreateGameObject("Level");
        manager = level.AddComponent<AudioManager>();
        sound = world->CreateGameObject("Sound", &level).AddComponent<AudioSource>();
        manager->SoundManagerGameObject = sound;
    }

    TestWorld world;
    // Built from the world's clock and log, so it must be declared after the world.
    RecordingAudioDevice device{world->time(), &world->log()};
    AudioManager* manager = nullptr;
    AudioSource* sound = nullptr;
};

TEST_F(AudioManagerTest, AnEmptyClipPlaysNothing) {
    manager->PlaySound(manager->Win);
    EXPECT_TRUE(device.played().empty());
    EXPECT_TRUE(world.log().Lines().empty());
}

TEST_F(AudioManagerTest, AClipPlaysOnceAtFullVolumeWithoutStoppingTheSource) {
    // Looping music gives the source something to lose: a sound played by replacing the clip would
    // cut it off.
    sound->clip = {"music"};
    sound->loop = true;
    sound->Play();
    world.Frames(3);
    manager->Win = {"win"};

    manager->PlaySound(manager->Win);

    // Entry 0 is the music and entry 1 the effect, so the size is checked before indexing.
    ASSERT_EQ(device.played().size(), 2u);
    const auto& shot = device.played()[1];
    EXPECT_EQ(shot.clip, "win");
    EXPECT_EQ(shot.sourcePath, "Level/Sound");
    EXPECT_FLOAT_EQ(shot.volume, 1.0f);
    EXPECT_TRUE(shot.oneShot);
    EXPECT_EQ(shot.frame, 3);
    // Three frames of 0.02 s each had passed when the effect was asked for.
    EXPECT_NEAR(shot.time, 0.06, 1e-9);
    EXPECT_EQ(device.Count("win"), 1u);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(device.stopped().empty());
    // What headless runner scripts look for.
    EXPECT_EQ(world.log().Count("sound: win"), 1u);
}

TEST_F(AudioManagerTest, AnUnsetSourceFailsOnlyWhenThereIsSomethingToPlay) {
    manager->SoundManagerGameObject = nullptr;
    // The empty clip is dealt with before the source is touched, so the null source goes unnoticed
    // here and throws only for a real clip.
    EXPECT_NO_THROW(manager->PlaySound({}));
    EXPECT_THROW(manager->PlaySound({"click"}), NullReferenceError);
    EXPECT_TRUE(device.played().empty());
}

}  // namespace
}  // namespace engine
