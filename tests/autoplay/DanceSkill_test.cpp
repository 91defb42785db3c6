/*
 * Plays level 7 with the dance skill and checks the outcome in the log, the Lvl7scr object and the
 * store. One test plays whole parties from several seeds, one times a single press against the
 * moment canpress turns true, and one covers the screen with an advert. SkillRun::PlayUntil drives
 * the frames, except at the end of the advert test, which steps them by hand because PlayUntil
 * would close the advert as soon as it could be closed.
 */
#include "autoplay/DanceSkill.h"

#include <gtest/gtest.h>

#include "flow/Lvl7scr.h"
#include "tests/autoplay/SkillRun.h"

namespace {

TEST(DanceSkillTest, WinsTheDancePartyWhateverTheBeats) {
    for (const int seed : {7, 1, 2, 3, 42, 1234, 99991}) {
        SCOPED_TRACE(seed);
        testing_support::SkillRun run;
        ASSERT_TRUE(run.LoadLevel(7, seed));
        autoplay::DanceSkill skill;
        ASSERT_TRUE(run.PlayUntil(
            skill, [&] { return run.Logged("GameManager: on"); }, 80.0));
        EXPECT_TRUE(run.Logged("GameManager: onSuccess"));
        EXPECT_FALSE(run.Logged("GameManager: onFail"));
        const auto* dance = run.world().FindObjectOfType<flow::Lvl7scr>();
        ASSERT_NE(dance, nullptr);
        EXPECT_EQ(dance->score, flow::Lvl7scr::kWinningScore);
        // LoadLevel stored 7 here, so 8 shows that the win itself opened the next level.
        EXPECT_EQ(run.game().store().GetInt("openlevel", 0), 8);
    }
}

TEST(DanceSkillTest, PressesTheLitArrowAfterAReactionTimeAndOnlyOnce) {
    testing_support::SkillRun run;
    ASSERT_TRUE(run.LoadLevel(7, 7));
    // Both bounds are the same, so the expected delay is a single number, 0.3 s.
    autoplay::DanceSkill skill(autoplay::PlayerPace(0.3, 0.3));
    // The first beat lights Right 3 s after the start.
    ASSERT_TRUE(run.PlayUntil(
        skill,
        [&] {
            const auto* d = run.world().FindObjectOfType<flow::Lvl7scr>();
            return d && d->canpress;
        },
        5.0));
    // PlayUntil tests its condition before the skill's step, so the skill has not yet had a step
    // with this arrow lit.
    const double lit = run.world().time().time();
    auto* dance = run.world().FindObjectOfType<flow::Lvl7scr>();
    ASSERT_TRUE(run.PlayUntil(
        skill, [&] { return dance->score == 1; }, 2.0));
    // The tolerance is two and a half frames, 0.05 s: a press between 0.25 s and 0.35 s after the
    // light passes.
    EXPECT_NEAR(run.world().time().time() - lit, 0.3, 2.5 * testing_support::SkillRun::kDt);
    // The condition is never true, so this plays the full 0.5 s, longer than the reaction time,
    // and a second press on the same arrow would have time to happen.
    run.PlayUntil(
        skill, [] { return false; }, 0.5);
    EXPECT_EQ(dance->score, 1);
    EXPECT_EQ(dance->lives, flow::Lvl7scr::kStartLives);
    EXPECT_NE(skill.Describe(run.world()).find("1 arrows pressed"), std::string::npos);
}

}  // namespace

namespace {

TEST(DanceSkillTest, AnAdvertOverThePadHidesTheLitArrow) {
    testing_support::SkillRun run;
    ASSERT_TRUE(run.LoadLevel(7, 7));
    autoplay::DanceSkill skill(autoplay::PlayerPace(0.2, 0.2));
    auto lit = [&] {
        const auto* d = run.world().FindObjectOfType<flow::Lvl7scr>();
        return d && d->canpress;
    };
    ASSERT_TRUE(run.PlayUntil(skill, lit, 5.0));
    run.game().ads().ShowInterstitial(0);
    ASSERT_TRUE(autoplay::Sight::Covered(run.world()));
    // Headless the frames go on behind the advert; nobody closes it here.
    for (int i = 0; i < 40; ++i) {
        run.hands().BeginFrame();
        // The loop lasts 40 * 0.02 = 0.8 s, four times the reaction time, so a skill that still
        // saw the arrow would have pressed by its end.
        EXPECT_FALSE(skill.Step(run.world(), run.hands(), testing_support::SkillRun::kDt));
        run.hands().EndFrame();
        run.world().RunFrame(testing_support::SkillRun::kDt);
    }
    EXPECT_EQ(run.world().FindObjectOfType<flow::Lvl7scr>()->score, 0);
}

}  // namespace
