// Which collider a checkpoint accepts: the player on foot or the player's car.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

namespace mission {

enum class Trigger : std::int32_t {
    Player = 0,
    Vehicle = 1,
};

constexpr auto EnumEntries(Trigger*) {
    return std::array{
        std::pair{"Player", 0},
        std::pair{"Vehicle", 1},
    };
}

}  // namespace mission
