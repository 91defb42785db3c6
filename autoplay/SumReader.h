// Works out a sum as a pupil reads it off the board: "12 + 6", "18 × 2", "7 - 9", "3 ÷ 8",
// and reads the numbers the answer buttons show.
#pragma once

#include <optional>
#include <string_view>

namespace autoplay {

class SumReader {
  public:
    // The exact value of "A op B" (whole numbers, op one of + - × ÷, also x * / and the
    // minus sign −, spaces optional); none for any other text or a division by zero.
    static std::optional<double> Work(std::string_view text);
    // A shown number ("14", "-3", "0.38"); none for anything else.
    static std::optional<double> Number(std::string_view text);
    // Whether a shown answer is the sum's value, as written to hundredths (a quotient is
    // rounded, to either neighbour of an exact half).
    static bool Matches(double value, double shown);
};

}  // namespace autoplay
