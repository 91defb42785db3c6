// Whether a question list's address is on the web or a file shipped with the game.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

namespace quiz {

enum class AddressType : std::int32_t {
    Online = 0,
    Local = 1,
};

constexpr auto EnumEntries(AddressType*) {
    return std::array{
        std::pair{"Online", 0},
        std::pair{"Local", 1},
    };
}

}  // namespace quiz
