// The number formats of the search scene's texts.
#pragma once

#include <string>

namespace hiddenobject {

class ScoreFormat {
  public:
    // Whole seconds, halves away from zero, at least two digits: 7.4 is "07", 123 "123".
    static std::string Clock(double seconds);
    // At most 7 significant digits, no decimal part on whole values: 1700, 2.5.
    static std::string General(double value);
    // Halves to the even neighbour: 16.5 is 16, 17.5 is 18.
    static double RoundHalfEven(double value);
    // A real cut to an integer, held at the ends of the integer's range (and 0 for NaN).
    static int ToInt(double value);
};

}  // namespace hiddenobject
