// Where a text sits in its box: for UI texts the alignment in their rect, for texts in the
// scene the point that sits at the object's position.
#pragma once

#include <array>
#include <utility>

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

constexpr auto EnumEntries(TextAnchor*) {
    return std::array{
        std::pair{"UpperLeft", 0},  std::pair{"UpperCenter", 1},  std::pair{"UpperRight", 2},
        std::pair{"MiddleLeft", 3}, std::pair{"MiddleCenter", 4}, std::pair{"MiddleRight", 5},
        std::pair{"LowerLeft", 6},  std::pair{"LowerCenter", 7},  std::pair{"LowerRight", 8},
    };
}

}  // namespace engine
