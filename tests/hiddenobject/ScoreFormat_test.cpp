// The number formats of the clock and the scores.
#include "hiddenobject/ScoreFormat.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using hiddenobject::ScoreFormat;

// 16.5 gives 17 where rounding to even would give 16. The minus sign is not counted among the two
// digits, so -2.5 becomes -03, and -0.4 rounds to zero and loses its sign. NaN shows as 00.
TEST(ScoreFormat, ClockIsWholeSecondsHalvesAwayFromZeroAtLeastTwoDigits) {
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case& c :
         {Case{7.4, "07"}, Case{0, "00"}, Case{123, "123"}, Case{17.5, "18"}, Case{16.5, "17"},
          Case{0.4, "00"}, Case{-0.4, "00"}, Case{-2.5, "-03"}, Case{std::nan(""), "00"}})
        EXPECT_EQ(ScoreFormat::Clock(c.seconds), c.text) << c.seconds;
}

// The limit is on significant digits: 9999999 still fits whole, and a third is cut to seven
// threes.
TEST(ScoreFormat, GeneralHasNoDecimalsOnWholeValuesAndSevenDigitsAtMost) {
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : {Case{5, "5"}, Case{1700, "1700"}, Case{2.5, "2.5"},
                          Case{9999999, "9999999"}, Case{1.0 / 3.0, "0.3333333"}, Case{-1, "-1"}})
        EXPECT_EQ(ScoreFormat::General(c.value), c.text) << c.value;
}

// A tie goes to the even neighbour, so 16.5 falls to 16 while 17.5 rises to 18. Clock differs
// here: it shows 16.5 as 17.
TEST(ScoreFormat, RoundingIsHalfToEven) {
    struct Case {
        double value, rounded;
    };
    for (const Case& c :
         {Case{16.5, 16}, Case{17.5, 18}, Case{17.4, 17}, Case{1.5, 2}, Case{2.5, 2}, Case{0.5, 0}})
        EXPECT_EQ(ScoreFormat::RoundHalfEven(c.value), c.rounded) << c.value;
}

// Inside the range the fraction is dropped towards zero, so -3.7 gives -3. Outside it a plain cast
// would be undefined behaviour in C++, so 1e12 must stop at the largest int and NaN must give 0.
TEST(ScoreFormat, ToIntHoldsAtTheEndsOfTheRange) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        double value;
        int result;
    };
    for (const Case& c :
         {Case{1700.9, 1700}, Case{-3.7, -3}, Case{1e12, kMax}, Case{-1e12, kMin},
          Case{std::numeric_limits<double>::infinity(), kMax}, Case{std::nan(""), 0}})
        EXPECT_EQ(ScoreFormat::ToInt(c.value), c.result) << c.value;
}

}  // namespace
