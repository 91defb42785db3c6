/*
 * Checks how text becomes numbers through three SumReader calls. Work turns a whole sum into its
 * result or nullopt, Number does the same for a single number, and Matches compares an exact
 * result with the rounded one a button shows. The first test runs a table of sums; the second
 * calls Number and Matches directly.
 */
#include "autoplay/SumReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct SumCase {
    std::string text;
    std::optional<double> value;
};

TEST(SumReaderTest, WorksOutTheSumsABoardShows) {
    const SumCase cases[] = {
        {"5 + 4", 9},
        {"12 + 6", 18},
        {"5 \u00d7 7", 35},
        {"3 \u00d7 17", 51},
        {"7 - 9", -2},
        {"7 \u2212 9", -2},
        {"3 \u00f7 8", 0.375},
        {"10x4", 40},
        {"6 * 7 = ?", 42},
        {"  8  +  6 ", 14},
        {"-3 + 5", 2},
        // Not sums: a question's words, half a sum, a division by zero, a sum and more.
        {"Which shape has three sides?", std::nullopt},
        {"", std::nullopt},
        {"5 +", std::nullopt},
        {"5 4", std::nullopt},
        {"4 \u00f7 0", std::nullopt},
        {"1 + 2 + 3", std::nullopt},
        {"99999999999999999999 + 1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The comparison is exact. It holds for 3 ÷ 8 because 0.375 has an exact binary form; a
        // row such as 1 ÷ 3 would need a tolerance.
        EXPECT_EQ(autoplay::SumReader::Work(c.text), c.value);
    }
}

TEST(SumReaderTest, ReadsTheNumbersOnTheButtonsAndMatchesAQuotientToHundredths) {
    EXPECT_EQ(autoplay::SumReader::Number("14"), 14.0);
    EXPECT_EQ(autoplay::SumReader::Number(" -3 "), -3.0);
    EXPECT_EQ(autoplay::SumReader::Number("\u22123"), -3.0);
    EXPECT_EQ(autoplay::SumReader::Number("0.38"), 0.38);
    EXPECT_EQ(autoplay::SumReader::Number("Four"), std::nullopt);
    EXPECT_EQ(autoplay::SumReader::Number(""), std::nullopt);
    EXPECT_EQ(autoplay::SumReader::Number("12abc"), std::nullopt);
    EXPECT_EQ(autoplay::SumReader::Number("nan"), std::nullopt);
    EXPECT_EQ(autoplay::SumReader::Number("inf"), std::nullopt);
    // 400 nines lie beyond the largest double, about 1.8e308, so the overflow has to come back as
    // nullopt and not as infinity.
    EXPECT_EQ(autoplay::SumReader::Number(std::string(400, '9')), std::nullopt);

    // 3 ÷ 8 is shown as 0.38, 1 ÷ 8 as 0.12 (an exact half to the even neighbour).
    EXPECT_TRUE(autoplay::SumReader::Matches(0.375, 0.38));
    EXPECT_TRUE(autoplay::SumReader::Matches(0.125, 0.12));
    EXPECT_TRUE(autoplay::SumReader::Matches(1.0 / 3.0, 0.33));
    EXPECT_FALSE(autoplay::SumReader::Matches(1.0 / 3.0, 0.34));
    EXPECT_FALSE(autoplay::SumReader::Matches(9, 10));
    // The hundredths agree closely here but the whole parts differ, so the entire value has to be
    // compared.
    EXPECT_FALSE(autoplay::SumReader::Matches(0.375, 1.38));
}

}  // namespace
