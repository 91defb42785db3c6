// The music object kept across scene loads: the first one plays on, one that arrives with
// a later scene gives way.
#include "hiddenobject/KelmGlobalMusic.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneManager.h"
#include "tests/hiddenobject/SearchWorld.h"

namespace {

constexpr const char* kSceneWithMusic = R"({"objects": [
    {"name": "Music", "tag": "Music", "components": [
        {"type": "hiddenobject::KelmGlobalMusic"},
        {"type": "engine::AudioSource",
         "fields": {"clip": "music/search", "loop": true, "playOnAwake": true}}]}
]})";

TEST(GlobalMusic, TheFirstMusicLivesOnAndTheSecondSceneOnesGivesWay) {
    hiddenobject_test::SearchWorld s;
    s.assets.Scene("Search", kSceneWithMusic);
    s.assets.Scene("Again", kSceneWithMusic);
    ASSERT_TRUE(s.world().scenes().LoadNow("Search"));
    s.Frames(1);
    engine::GameObject* first = s.world().FindWithTag("Music");
    ASSERT_NE(first, nullptr);
    engine::Ref<engine::GameObject> kept = first;

    s.world().scenes().LoadScene("Again");
    s.Frames(3);
    ASSERT_TRUE(kept);
    EXPECT_EQ(s.world().FindGameObjectsWithTag("Music"),
              std::vector<engine::GameObject*>{kept.Get()});
    // Its music goes on, and the music of the second scene never started over it.
    EXPECT_TRUE(kept->GetComponent<engine::AudioSource>()->isPlaying());
    EXPECT_EQ(s.Played("music/search"), 1u);
}

TEST(GlobalMusic, ALoneMusicObjectStays) {
    hiddenobject_test::SearchWorld s;
    s.assets.Scene("Search", kSceneWithMusic);
    ASSERT_TRUE(s.world().scenes().LoadNow("Search"));
    s.Frames(2);
    EXPECT_EQ(s.world().FindGameObjectsWithTag("Music").size(), 1u);
}

}  // namespace
