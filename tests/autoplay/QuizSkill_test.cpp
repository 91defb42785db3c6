/*
 * Tests the quiz skill first as a plain choice and then in play. QuizSkill::Choose is called on a
 * small made-up list to check which button it picks and whether it worked the answer out, recalled
 * it or guessed. The other tests play level 6, the sums, and level 9, the quiz night, through
 * SkillRun and read the skill's own log lines to see how each answer was reached. The quiz night
 * is run with a list that can be fetched and with one that cannot.
 */
#include "autoplay/QuizSkill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "quiz/ZorvGameController.h"
#include "tests/autoplay/SkillRun.h"

namespace {

using autoplay::QuizSkill;

// Takes the answers by value, in the order given; several may be marked correct, as in the fruit
// question below.
quiz::Question Asked(std::string text, std::vector<std::pair<std::string, bool>> answers) {
    quiz::Question q;
    q.question = std::move(text);
    for (auto& [answer, correct] : answers) {
        quiz::Answer a;
        a.answer = answer;
        a.isCorrect = correct;
        q.answers.push_back(a);
    }
    return q;
}

TEST(QuizSkillTest, ChoosesByWorkingTheSumOrRecallingTheListElseSaysItGuessed) {
    const std::vector<quiz::Question> known = {
        Asked("Where do wet towels go after a bath?",
              {{"On the floor", false}, {"On the rail to dry", true}}),
        Asked("Which of these are fruits? Pick every one.",
              {{"A carrot", false}, {"An orange", true}, {"An apple", true}}),
        // A sum the list gets wrong: the board's sum is worked out, not looked up.
        Asked("2 + 2", {{"5", true}, {"4", false}}),
    };
    struct Case {
        std::string question;
        std::vector<std::string> offered;
        // An index into offered, or -1 when there is no button to choose.
        int answer;
        QuizSkill::Reading reading;
    };
    // For 5 + 4 the value 9 is the second button, so index 1. 3 ÷ 8 is 0.375, which must match the
    // button rounded to two places, 0.38. For 2 + 2 the known list marks 5 as correct, yet index
    // 1, the 4, is expected, because a sum is worked out before the list is asked. A guess takes
    // index 0 in these cases.
    const Case cases[] = {
        {"5 + 4", {"10", "9", "8"}, 1, QuizSkill::Reading::Worked},
        {"3 \u00f7 8", {"1.38", "0.38"}, 1, QuizSkill::Reading::Worked},
        {"2 + 2", {"5", "4"}, 1, QuizSkill::Reading::Worked},
        {"Where do wet towels go after a bath?",
         {"On the rail to dry", "On the floor"},
         0,
         QuizSkill::Reading::Recalled},
        // One of several right answers, whichever is still offered.
        {"Which of these are fruits? Pick every one.",
         {"A carrot", "An apple"},
         1,
         QuizSkill::Reading::Recalled},
        // The sum's value is not among the buttons.
        {"5 + 4", {"10", "11"}, 0, QuizSkill::Reading::Guessed},
        // Not a question of the list, or its right answer not offered.
        {"What is the dog called?", {"Rex", "Bella"}, 0, QuizSkill::Reading::Guessed},
        {"Where do wet towels go after a bath?", {"On the floor"}, 0, QuizSkill::Reading::Guessed},
        {"Where do wet towels go after a bath?", {}, -1, QuizSkill::Reading::Guessed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        const QuizSkill::Choice choice = QuizSkill::Choose(known, c.question, c.offered);
        EXPECT_EQ(choice.answer, c.answer);
        EXPECT_EQ(choice.reading, c.reading);
    }
}

// The level's first question and its first answer button are on screen.
bool QuestionShows(testing_support::SkillRun& run, int level) {
    const std::string quiz = "Level" + std::to_string(level) + "/Quiz/";
    const engine::GameObject* text = run.world().Find(quiz + "Question/Text", true);
    const engine::GameObject* answer = run.world().Find(quiz + "Answer0", true);
    // Both the text and a pressable button are needed, as either may come before the other. A
    // missing object counts as not shown yet, so this can be polled from the first frame.
    return text && answer && !autoplay::Sight::TextOf(*text).empty() &&
           autoplay::Sight::Pressable(run.world(), *answer);
}

// The log belongs to the run's own world, so a win under an earlier seed cannot satisfy this for a
// later one.
bool Won(testing_support::SkillRun& run) {
    return run.Logged("GameManager: onSuccess");
}

TEST(QuizSkillTest, PassesTheMathsTestAtAPersonsPace) {
    for (const int seed : {6, 1, 2026}) {
        SCOPED_TRACE(seed);
        testing_support::SkillRun run;
        ASSERT_TRUE(run.LoadLevel(6, seed));
        QuizSkill skill;
        ASSERT_TRUE(run.PlayUntil(
            skill, [&] { return Won(run); }, 90.0));
        EXPECT_TRUE(run.Logged("won"));
        EXPECT_FALSE(run.Logged("guessed"));
        // Exactly eight answers must be logged as worked out; together with the absence of a guess
        // above, this shows that the test was passed by doing the sums and not by luck.
        EXPECT_EQ(run.world().log().Count(": worked out \""), 8u);
        // LoadLevel stored 6, so 7 comes from the win.
        EXPECT_EQ(run.game().store().GetInt("openlevel", 0), 7);
    }
}

TEST(QuizSkillTest, WaitsABeatAfterTheButtonsShowBeforeItAnswers) {
    testing_support::SkillRun run;
    ASSERT_TRUE(run.LoadLevel(6, 6));
    // Equal bounds fix the pace at 0.6 s, which the two limits below rely on.
    QuizSkill skill(autoplay::PlayerPace(0.6, 0.6));
    // To the frame the first question shows.
    ASSERT_TRUE(run.PlayUntil(
        skill, [&] { return QuestionShows(run, 6); }, 30.0));
    const double shown = run.world().time().time();
    ASSERT_TRUE(run.PlayUntil(
        skill, [&] { return run.Logged("autoplay: \""); }, 5.0));
    // The small allowance is for rounding, since the game time is a sum of many frame steps.
    EXPECT_GE(run.world().time().time() - shown, 0.6 - 1e-6);
    // Three frames of 0.02 s are allowed for noticing the buttons and logging the answer, so it
    // must come between 0.6 s and 0.66 s.
    EXPECT_LE(run.world().time().time() - shown, 0.6 + 3 * testing_support::SkillRun::kDt);
}

// A night's first question shows which list the quiz plays.
void WinQuizNight(const std::string& list, const std::string& firstQuestion) {
    // The list's address has to be given here, to the constructor, which also drops the questions
    // an earlier run fetched. Without that, the refused list's test could play the served list
    // when both run in one process.
    testing_support::SkillRun run(list);
    ASSERT_TRUE(run.LoadLevel(9, 9));
    QuizSkill skill;
    ASSERT_TRUE(run.PlayUntil(
        skill, [&] { return Won(run); }, 90.0));
    EXPECT_TRUE(run.Logged("autoplay: \"" + firstQuestion + "\": known"));
    EXPECT_FALSE(run.Logged("guessed"));
    EXPECT_EQ(run.game().store().GetInt("openlevel", 0), 10);
}

TEST(QuizSkillTest, WinsTheQuizNightFromTheServedList) {
    // This test and the next use the same level and seed and expect different first questions, so
    // only the address of the list can make the difference.
    WinQuizNight("file:///quiz/questions.xml", "Which room do we usually cook dinner in?");
}

TEST(QuizSkillTest, WinsTheQuizNightWithTheListRefused) {
    // A server that refuses: the questions the level holds.
    WinQuizNight("http://127.0.0.1:1/quiz/questions.xml",
                 "Who usually reads the bedtime story in our house?");
}

TEST(QuizSkillTest, AShownQuestionTheListLacksIsGuessedAmongTheButtonsAndLogged) {
    testing_support::SkillRun run("http://127.0.0.1:1/quiz/questions.xml");
    ASSERT_TRUE(run.LoadLevel(9, 9));
    QuizSkill skill;
    auto* text = run.world().Find("Level9/Quiz/Question/Text", true);
    ASSERT_NE(text, nullptr);
    // The text is swapped only once the question is up. PlayUntil returns before the skill's step,
    // so the skill has not yet had a step with the real question and its button both showing.
    ASSERT_TRUE(run.PlayUntil(
        skill, [&] { return QuestionShows(run, 9); }, 30.0));
    // The screen shows a question no list of the game holds.
    text->GetComponent<engine::Text>()->text = "What is the dog called?";
    // An answer's log line starts with this prefix and the quoted question, so the wait ends at
    // the first answer, whatever its kind.
    ASSERT_TRUE(run.PlayUntil(
        skill, [&] { return run.Logged("autoplay: \""); }, 5.0));
    // The line quotes the swapped text, which shows that the skill goes by what is on the screen
    // and not by the question the quiz itself holds.
    EXPECT_TRUE(run.Logged("autoplay: \"What is the dog called?\": guessed \""));
    EXPECT_EQ(skill.Describe(run.world()), "answering \"What is the dog called?\"");
}

}  // namespace
