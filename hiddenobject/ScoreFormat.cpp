#include "hiddenobject/ScoreFormat.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace hiddenobject {

std::string ScoreFormat::Clock(double seconds) {
    // A clock past any real round (or not a number) still writes digits, not garbage.
    if (!std::isfinite(seconds)) seconds = 0;
    const double whole = std::round(seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%02.0f", std::fabs(whole));
    return (whole < 0 ? "-" : "") + std::string(text);
}

std::string ScoreFormat::General(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.7G", value);
    return text;
}

double ScoreFormat::RoundHalfEven(double value) {
    // The game never changes the rounding mode from its default, to nearest even.
    return std::nearbyint(value);
}

int ScoreFormat::ToInt(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    if (value <= lo) return std::numeric_limits<int>::min();
    if (value >= hi) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

}  // namespace hiddenobject
