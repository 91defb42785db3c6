// The math quiz generator: operations unlocked by question number, operand ranges, exact
// results and number texts, the wrong answers around the result, and the settings clamps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "quiz/CategoryMath.h"
#include "tests/support/TestWorld.h"

namespace {

using quiz::CategoryMath;

// The three parts of a question text such as "7 + 12". The tests work the result out again from
// these, without asking the generator for its operands.
struct Parsed {
    long long first = 0;
    std::string op;
    long long second = 0;
};

// Splits at the first two spaces, so the operator may be of any length in bytes. "12 - 5" gives a
// = 2 and b = 4, hence first 12, op "-" and second 5. An operand that does not start as a number
// makes std::stoll throw, which fails the test.
Parsed Parse(const std::string& text) {
    Parsed p;
    const auto a = text.find(' ');
    const auto b = text.find(' ', a + 1);
    p.first = std::stoll(text.substr(0, a));
    p.op = text.substr(a + 1, b - a - 1);
    p.second = std::stoll(text.substr(b + 1));
    return p;
}

// Hundredths of a number text.
long long Hundredths(const std::string& text) {
    // Rounding matters here: a decimal text is seldom exact as a double, and 0.29 * 100.0 comes
    // out just under 29, which a plain cast would cut to 28.
    return std::llround(std::stod(text) * 100.0);
}

class CategoryMathTest : public ::testing::Test {
  protected:
    // Each call adds a further quiz object to the same world and points math at the new one, so a
    // test that loops over settings starts each pass from the defaults.
    CategoryMath& Make() {
        math = w->CreateGameObject("Quiz").AddComponent<CategoryMath>();
        return *math;
    }
    testing_support::TestWorld w;
    CategoryMath* math = nullptr;
};

TEST(CategoryMathText, NumberTextsAndTiesToEven) {
    struct Case {
        long long hundredths;
        const char* text;
    };
    // Trailing zeros go (250 is "2.5", 1200 is "12"), a zero in the tenths place stays (5 is
    // "0.05"), and the sign must survive a whole part of zero (-88 is "-0.88").
    for (const Case& c : {Case{1200, "12"}, Case{-500, "-5"}, Case{233, "2.33"}, Case{-88, "-0.88"},
                          Case{250, "2.5"}, Case{0, "0"}, Case{5, "0.05"}, Case{-167, "-1.67"}})
        EXPECT_EQ(CategoryMath::NumberText(c.hundredths), c.text) << c.hundredths;

    struct Division {
        long long first, second;
        const char* text;
    };
    // The eighths are the ties. 1/8 is 12.5 hundredths and goes down to the even 12, while 3/8 is
    // 37.5 and goes up to the even 38; likewise 62.5 gives 62 and 87.5 gives 88. The other
    // quotients round to the nearest hundredth or are exact.
    for (const Division& d :
         {Division{1, 8, "0.12"}, Division{3, 8, "0.38"}, Division{7, 3, "2.33"},
          Division{10, 4, "2.5"}, Division{5, 8, "0.62"}, Division{7, 8, "0.88"},
          Division{98, 97, "1.01"}, Division{2, 3, "0.67"}})
        EXPECT_EQ(CategoryMath::NumberText(CategoryMath::QuotientHundredths(d.first, d.second)),
                  d.text)
            << d.first << " / " << d.second;
}

TEST_F(CategoryMathTest, DefaultsMakeTenLevelsWithTheirRangesPointsTimesAndOperations) {
    CategoryMath& m = Make();
    m.CreateQuestions();
    // Asserted rather than expected, because the loop below indexes up to 99.
    ASSERT_EQ(m.questions.size(), 100u);
    std::set<std::string> opsAt8, opsAt9;
    // The operations differ from one generated list to the next, so a single list would prove
    // little. Thirty lists make it very unlikely that a permitted operation fails to turn up at
    // question 10.
    for (int round = 0; round < 30; ++round) {
        m.CreateQuestions();
        for (int i = 0; i < 100; ++i) {
            const quiz::Question& q = m.questions[static_cast<std::size_t>(i)];
            // Levels count from 0 here. Question index 37 is in level 3, so its operands reach at
            // most 38, its bonus is 400 and its time 11.
            const int level = i / 10;
            const Parsed p = Parse(q.question);
            EXPECT_GE(p.first, 1);
            EXPECT_LE(p.first, 8 + 10 * level) << q.question;
            EXPECT_GE(p.second, 1);
            EXPECT_LE(p.second, 8 + 10 * level) << q.question;
            EXPECT_EQ(q.bonus, static_cast<float>(100 + 100 * level));
            EXPECT_EQ(q.time, static_cast<float>(5 + 2 * level));
            // The thresholds count questions from 1 and i counts from 0: subtraction may come from
            // question 10 (i = 9), multiplication from 20 (i = 19) and division from 30 (i = 29).
            if (i < 9) {
                EXPECT_EQ(p.op, "+");
            }
            if (i < 19) {
                EXPECT_NE(p.op, CategoryMath::kTimes);
            }
            if (i < 29) {
                EXPECT_NE(p.op, CategoryMath::kDivide);
            }
            EXPECT_NE(p.op, "*");
            EXPECT_NE(p.op, "/");
            // These two indexes sit on either side of the subtraction threshold, so an error of
            // one in the unlocking shows up in one of the two sets.
            if (i == 8) opsAt8.insert(p.op);
            if (i == 9) opsAt9.insert(p.op);
            EXPECT_TRUE(q.followup.empty());
            EXPECT_TRUE(q.image.empty());
        }
    }
    EXPECT_EQ(opsAt8, (std::set<std::string>{"+"}));
    EXPECT_EQ(opsAt9, (std::set<std::string>{"+", "-"}));
}

TEST_F(CategoryMathTest, AnswerZeroIsTheExactResultAndTheWrongOnesSitAtPlusOrMinusSquares) {
    CategoryMath& m = Make();
    // With the three later operations open from question 1, the whole list can mix all four.
    m.useSubtractionAtLevel = 1;
    m.useMultiplicationAtLevel = 1;
    m.useDivisionAtLevel = 1;
    m.answersPerQuestion = 5;
    for (int round = 0; round < 5; ++round) {
        m.CreateQuestions();
        for (const quiz::Question& q : m.questions) {
            const Parsed p = Parse(q.question);
            // Kept in hundredths so that quotients and whole results compare as integers: 7 + 3 is
            // 1000, and 7 divided by 3 is 233.
            long long expected = 0;
            if (p.op == "+") expected = (p.first + p.second) * 100;
            if (p.op == "-") expected = (p.first - p.second) * 100;
            if (p.op == CategoryMath::kTimes) expected = p.first * p.second * 100;
            if (p.op == CategoryMath::kDivide)
                expected = CategoryMath::QuotientHundredths(p.first, p.second);
            ASSERT_EQ(q.answers.size(), 5u);
            EXPECT_TRUE(q.answers[0].isCorrect);
            EXPECT_EQ(Hundredths(q.answers[0].answer), expected) << q.question;
            std::set<std::string> texts;
            for (std::size_t k = 0; k < q.answers.size(); ++k) {
                texts.insert(q.answers[k].answer);
                if (k == 0) continue;
                EXPECT_FALSE(q.answers[k].isCorrect);
                // Answer k lies k squared away from the result, on either side. For 7 + 3 the
                // wrong answers are 9 or 11, then 6 or 14, then 1 or 19, then -6 or 26.
                const long long shift = static_cast<long long>(k * k) * 100;
                const long long got = Hundredths(q.answers[k].answer);
                EXPECT_TRUE(got == expected + shift || got == expected - shift)
                    << q.question << " answer " << k << " " << q.answers[k].answer;
            }
            // The distances 1, 4, 9 and 16 all differ, so no choice of signs can make two answers
            // read alike.
            EXPECT_EQ(texts.size(), 5u) << q.question;
        }
    }
}

TEST_F(CategoryMathTest, LargeOperandsGiveExactProductsAndSums) {
    CategoryMath& m = Make();
    m.totalLevels = 1;
    m.questionsPerLevel = 20;
    // Fits a 32-bit int, but a product can come near 4 * 10^18. That is past the 2^53 up to which
    // a double holds every whole number, yet still within long long.
    m.numbersRange = 2000000000;
    m.useMultiplicationAtLevel = 1;
    m.useAdditionAtLevel = 100;  // only "×" and, from 10, "-"
    m.CreateQuestions();
    for (const quiz::Question& q : m.questions) {
        const Parsed p = Parse(q.question);
        if (p.op != CategoryMath::kTimes) continue;
        // Compared as text, since Hundredths goes through a double and would lose the last digits
        // of such a product.
        EXPECT_EQ(q.answers[0].answer, std::to_string(p.first * p.second)) << q.question;
    }
}

TEST_F(CategoryMathTest, UnsoundSettingsStillMakeAskableQuestions) {
    struct Case {
        const char* what;
        int numbersRange;
        int addition;
    };
    // The first three ranges leave no spread of operands and must fall back to 1 + 1. The last has
    // a usable range but puts every threshold beyond the ten questions, so addition has to stand
    // in.
    for (const Case& c : {Case{"range 1", 1, 1}, Case{"range 0", 0, 1}, Case{"range -5", -5, 1},
                          Case{"nothing unlocked", 9, 1000}}) {
        CategoryMath& m = Make();
        m.totalLevels = 1;
        m.numbersRange = c.numbersRange;
        m.numbersRangeIncrease = 0;
        m.useAdditionAtLevel = c.addition;
        m.useSubtractionAtLevel = 1000;
        m.useMultiplicationAtLevel = 1000;
        m.useDivisionAtLevel = 1000;
        m.CreateQuestions();
        ASSERT_EQ(m.questions.size(), 10u) << c.what;
        for (const quiz::Question& q : m.questions) {
            const Parsed p = Parse(q.question);
            EXPECT_EQ(p.op, "+") << c.what;
            if (c.numbersRange < 2) {
                EXPECT_EQ(p.first, 1) << c.what;
                EXPECT_EQ(p.second, 1) << c.what;
            }
        }
    }
}

TEST_F(CategoryMathTest, ValidationClampsThresholdsAndTheSwitchGeneratesOnce) {
    CategoryMath& m = Make();
    m.totalLevels = 2;
    m.questionsPerLevel = 5;
    // Two levels of five make ten questions, and a threshold past the last question is pulled back
    // to 10. Validation by itself only marks the quiz as changed and generates nothing.
    m.OnValidate();
    EXPECT_EQ(m.useAdditionAtLevel, 1);
    EXPECT_EQ(m.useSubtractionAtLevel, 10);
    EXPECT_EQ(m.useMultiplicationAtLevel, 10);
    EXPECT_EQ(m.useDivisionAtLevel, 10);
    EXPECT_TRUE(m.quizChanged);
    EXPECT_TRUE(m.questions.empty());

    m.createQuestions = true;
    // The switch generates the 2 * 5 questions, then clears both itself and the changed mark, so
    // the next validation does not generate again.
    m.OnValidate();
    EXPECT_EQ(m.questions.size(), 10u);
    EXPECT_FALSE(m.createQuestions);
    EXPECT_FALSE(m.quizChanged);
}

TEST_F(CategoryMathTest, TheGameKeepsTheStoredListWhenItWakes) {
    CategoryMath& m = Make();
    quiz::Question stored;
    stored.question = "2 + 2";
    m.questions = {stored};
    // With quizChanged unset, waking leaves even a one-question list alone. Once it is set, waking
    // replaces the list with the default hundred and clears the mark.
    m.Awake();
    ASSERT_EQ(m.questions.size(), 1u);
    EXPECT_EQ(m.questions[0].question, "2 + 2");
    m.quizChanged = true;  // edited in the authoring tools
    m.Awake();
    EXPECT_EQ(m.questions.size(), 100u);
    EXPECT_FALSE(m.quizChanged);
}

}  // namespace
