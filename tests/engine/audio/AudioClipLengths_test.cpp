// How long a sound lasts, from its recipe: the longest voice with its rests, and 0 (logged
// once) for a sound that has no usable recipe.
#include <gtest/gtest.h>

#include "engine/audio/AudioClipLengths.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TempAssets;
using testing_support::TestWorld;

TEST(AudioClipLengthsTest, TheLengthOfEachKindOfRecipe) {
    TempAssets assets;
    assets.Write(
        "sounds/beep.json",
        R"({"notes": [{"wave": "sine", "frequency": "A4", "duration": 0.2}, {"rest": 0.1}]})");
    assets.Write("sounds/chord.json",
                 R"({"voices": [[{"wave": "sine", "frequency": "C5", "duration": 0.25}],
        [{"rest": 0.5}, {"wave": "square", "frequency": "E5", "duration": 0.25}]]})");
    assets.Write("sounds/bad.json",
                 R"({"notes": [{"wave": "sine", "frequency": "A4", "duration": -1}]})");
    TestWorld world;
    world->scenes().SetAssets(assets.files());
    struct Case {
        const char* clip;
        double seconds;
    };
    for (const Case c : {Case{"sounds/beep", 0.3}, Case{"sounds/chord", 0.75}, Case{"", 0.0},
                         Case{"sounds/gone", 0.0}, Case{"sounds/bad", 0.0}}) {
        SCOPED_TRACE(c.clip);
        for (int i = 0; i < 2; ++i)
            EXPECT_NEAR(AudioClipLengths::Seconds(world.world(), AudioClip{c.clip}), c.seconds,
                        1e-9);
    }
    // Each told once, however often it is asked for.
    EXPECT_EQ(world.log().Count("sound \"sounds/gone\""), 1u);
    EXPECT_EQ(world.log().Count("sound \"sounds/bad\""), 1u);
    EXPECT_TRUE(world.log().Contains("its length counts as 0 s"));
}

TEST(AudioClipLengthsTest, TheShippedSoundsHaveLengths) {
    TestWorld world;
    for (const char* clip : {"sounds/click", "sounds/win", "sounds/lose", "sounds/task"})
        EXPECT_GT(AudioClipLengths::Seconds(world.world(), AudioClip{clip}), 0.0) << clip;
}

}  // namespace
}  // namespace engine
