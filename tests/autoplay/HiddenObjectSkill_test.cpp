/*
 * Plays the hidden object game in two ways. The first test hands the whole course, from the Menu
 * scene to the win, to HiddenObjectRun::Play and reads its report and the sounds in the log. The
 * second steps HiddenObjectSkill itself through SkillRun::PlayUntil and takes away the pictures it
 * matches by, to show that it waits for the game's hint instead of touching copies at random.
 */
#include "autoplay/HiddenObjectSkill.h"

#include <gtest/gtest.h>

#include <sstream>

#include "autoplay/HiddenObjectRun.h"
#include "engine/render/SpriteRenderer.h"
#include "hiddenobject/KelmGameController.h"
#include "tests/autoplay/SkillRun.h"

namespace {

TEST(HiddenObjectSkillTest, WinsARoundFromTheMenuWithoutAWrongTouch) {
    for (const int seed : {7, 1, 5, 2026, 31337}) {
        SCOPED_TRACE(seed);
        testing_support::SkillRun run;
        // Seeded before the scene loads, so that random draws made while loading follow the seed
        // too.
        run.world().random().Seed(static_cast<std::uint32_t>(seed));
        ASSERT_TRUE(run.world().scenes().LoadNow("Menu"));
        std::ostringstream out;
        const bool won = autoplay::HiddenObjectRun::Play(
            run.world(),
            [&run](const engine::World& w, const engine::GameObject& b) {
                return runner::PlayScriptRule::PressProblem(w, b);
            },
            out, {});
        EXPECT_TRUE(won) << out.str();
        EXPECT_NE(out.str().find("autoplay: pressed \"Find it!\""), std::string::npos);
        EXPECT_NE(out.str().find("autoplay: the round is won"), std::string::npos) << out.str();
        EXPECT_TRUE(run.Logged("sound: sounds/win"));
        EXPECT_FALSE(run.Logged("sound: sounds/wrong"));
    }
}

TEST(HiddenObjectSkillTest, WithNothingLikeTheIconsOnTheBoardItWaitsForTheHint) {
    testing_support::SkillRun run;
    run.world().random().Seed(7);
    ASSERT_TRUE(run.world().scenes().LoadNow("HiddenObject"));
    autoplay::HiddenObjectSkill skill(autoplay::PlayerPace(0.5, 0.5));
    auto* game = run.world().FindObjectOfType<hiddenobject::KelmGameController>();
    ASSERT_NE(game, nullptr);
    // The start screen's play button first.
    ASSERT_TRUE(run.PlayUntil(
        skill, [&] { return !game->isPaused; }, 3.0));
    // The icons now show something no copy on the board looks like.
    for (const auto& child : game->topBar->children())
        if (child->name().rfind("HiddenIcon", 0) == 0)
            if (engine::GameObject* art = child->Find("Art"))
                art->GetComponent<engine::SpriteRenderer>()->sprite =
                    engine::Sprite{"search/nothing"};
    // Read after the icons were changed, so that a find made earlier cannot pass for one made by
    // the hint.
    const int before = game->foundObjects;
    // Two seconds stuck are reached well before the hint, which needs six seconds without a find,
    // so the count must not have moved yet.
    ASSERT_TRUE(run.PlayUntil(
        skill, [&] { return skill.stuckFor() >= 2.0; }, 3.0));
    EXPECT_EQ(game->foundObjects, before);
    EXPECT_NE(skill.Describe(run.world()).find("waiting for the hint"), std::string::npos);
    // Six seconds without a find: a copy wobbles, and the skill touches it.
    ASSERT_TRUE(run.PlayUntil(
        skill, [&] { return game->foundObjects > before; }, 8.0));
    EXPECT_TRUE(run.Logged("sound: sounds/popup"));
    // Covers the whole run, the wait included: a trial touch on a wrong copy at any point would
    // have left this sound in the log.
    EXPECT_FALSE(run.Logged("sound: sounds/wrong"));
}

}  // namespace
