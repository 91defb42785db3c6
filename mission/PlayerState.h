// Whether the player walks or drives.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

namespace mission {

enum class PlayerState : std::int32_t {
    onFoot = 0,
    onRide = 1,
};

constexpr auto EnumEntries(PlayerState*) {
    return std::array{
        std::pair{"onFoot", 0},
        std::pair{"onRide", 1},
    };
}

}  // namespace mission
