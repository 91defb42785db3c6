// The stored sound switch: first start, a touch, a restart, and stored values no switch
// could have written.
#include "hiddenobject/KelmtoggleSound.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/IndexError.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/hiddenobject/SearchWorld.h"

namespace {

using hiddenobject::KelmtoggleSound;

// The music source exists from the start, but the switch does not. Make may be called again in the
// same world, and renderer and toggle then point to the newest switch.
struct ToggleRig {
    hiddenobject_test::SearchWorld s;
    engine::GameObject& music = s.Make("Music");
    engine::AudioSource* source = music.AddComponent<engine::AudioSource>();
    // Made on request, so a test can store a value before the switch reads it.
    KelmtoggleSound* Make() {
        engine::GameObject& go = s.world().CreateGameObject("Sound");
        // Kept inactive while it is put together: the switch reads the store and applies the value
        // on activation, so its pictures and sound object must be in place by then. Tests can
        // therefore check the result right after Make, without running a frame.
        go.SetActive(false);
        renderer = go.AddComponent<engine::SpriteRenderer>();
        toggle = go.AddComponent<KelmtoggleSound>();
        // The order matters, as the value is the index: 0 picks the off picture, 1 the on picture.
        toggle->sprites = {{"ui/sound_off"}, {"ui/sound_on"}};
        toggle->soundObject = &music;
        go.SetActive(true);
        return toggle;
    }
    engine::SpriteRenderer* renderer = nullptr;
    KelmtoggleSound* toggle = nullptr;
};

TEST(ToggleSound, FirstStartIsOnATouchTurnsItOffAndARestartKeepsIt) {
    ToggleRig r;
    r.Make();
    EXPECT_FLOAT_EQ(r.toggle->currentValue, 1);
    EXPECT_EQ(r.renderer->sprite.name, "ui/sound_on");
    EXPECT_FLOAT_EQ(r.source->volume, 1);
    r.s.Frames(1);
    r.toggle->OnMouseDown();
    EXPECT_FLOAT_EQ(r.toggle->currentValue, 0);
    EXPECT_EQ(r.renderer->sprite.name, "ui/sound_off");
    EXPECT_FLOAT_EQ(r.source->volume, 0);
    // The fallback of -1 is a value the switch does not write, so reading 0 proves that it was
    // stored.
    EXPECT_FLOAT_EQ(r.s.store().GetFloat("MusicVolume", -1), 0);

    // The next start of the game: a new switch reads the stored setting.
    r.toggle->gameObject().SetActive(false);
    r.Make();
    EXPECT_FLOAT_EQ(r.toggle->currentValue, 0);
    EXPECT_EQ(r.renderer->sprite.name, "ui/sound_off");
    EXPECT_FLOAT_EQ(r.source->volume, 0);
}

// Each case gets a fresh rig, so no stored value carries over. A 7 reads as 1 and a -3 as 0, and
// even infinity ends at 1; the volume follows the held value, not the stored one.
TEST(ToggleSound, AStoredValueOutsideZeroToOneIsHeldAtTheNearestEnd) {
    struct Case {
        float stored;
        float read;
    };
    for (const Case& c : {Case{7.0f, 1.0f}, Case{-3.0f, 0.0f}, Case{0.0f, 0.0f},
                          Case{std::numeric_limits<float>::infinity(), 1.0f}}) {
        ToggleRig r;
        r.s.store().SetFloat("MusicVolume", c.stored);
        r.Make();
        EXPECT_FLOAT_EQ(r.toggle->currentValue, c.read) << c.stored;
        EXPECT_FLOAT_EQ(r.source->volume, c.read) << c.stored;
    }
}

// The key is changed after the switch has read 0 from the first one. The toggle to 1 must go to
// the new key only, leaving the old 0 untouched.
TEST(ToggleSound, EachSwitchMayKeepItsOwnKey) {
    ToggleRig r;
    r.s.store().SetFloat("MusicVolume", 0);
    r.Make();
    EXPECT_FLOAT_EQ(r.toggle->currentValue, 0);
    r.toggle->playerPref = "SoundVolume";
    r.toggle->ToggleSound();
    EXPECT_FLOAT_EQ(r.s.store().GetFloat("SoundVolume", -1), 1);
    EXPECT_FLOAT_EQ(r.s.store().GetFloat("MusicVolume", -1), 0);
}

TEST(ToggleSound, StartSoundPlaysTheSoundObject) {
    ToggleRig r;
    r.source->clip = {"music/search"};
    r.Make();
    r.toggle->StartSound();
    EXPECT_TRUE(r.source->isPlaying());
}

// The list is cut after Make, so the start still finds its picture. From 1 the first toggle goes
// to index 0, which exists; the second goes back to index 1, past the end of a one-picture list.
TEST(ToggleSound, TooFewPicturesIsAnIndexError) {
    ToggleRig r;
    r.Make();
    r.toggle->sprites = {{"ui/sound_off"}};
    r.toggle->ToggleSound();  // to 0: its picture is there
    EXPECT_EQ(r.renderer->sprite.name, "ui/sound_off");
    EXPECT_THROW(r.toggle->ToggleSound(), engine::IndexError);
}

}  // namespace
