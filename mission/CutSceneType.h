// How a camera carrying the level-start camera mover moves each frame.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

namespace mission {

enum class CutSceneType : std::int32_t {
    none = 0,
    lerpFwd = 1,
    lerpBwd = 2,
    slerp = 3,
    rotateAround = 4,
    Animated = 5,
};

constexpr auto EnumEntries(CutSceneType*) {
    return std::array{
        std::pair{"none", 0},  std::pair{"lerpFwd", 1},      std::pair{"lerpBwd", 2},
        std::pair{"slerp", 3}, std::pair{"rotateAround", 4}, std::pair{"Animated", 5},
    };
}

}  // namespace mission
