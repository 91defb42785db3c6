// At which contact a trigger volume reacts.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

namespace mission {

enum class TriggerType : std::int32_t {
    Enter = 0,
    Stay = 1,
    Exit = 2,
};

constexpr auto EnumEntries(TriggerType*) {
    return std::array{
        std::pair{"Enter", 0},
        std::pair{"Stay", 1},
        std::pair{"Exit", 2},
    };
}

}  // namespace mission
