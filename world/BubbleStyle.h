// How a line is said: the bubble look, by the code the speech-bubble kit draws.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

namespace world {

enum class BubbleStyle : std::int32_t {
    normal = 0,
    serious = 1,
    angry = 2,
    thinking = 3,
};

constexpr auto EnumEntries(BubbleStyle*) {
    return std::array{
        std::pair{"normal", 0},
        std::pair{"serious", 1},
        std::pair{"angry", 2},
        std::pair{"thinking", 3},
    };
}

}  // namespace world
