// Which objective-completion sequence an ObjectiveTask checkpoint runs.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

namespace mission {

enum class ObjectiveTaskType : std::int32_t {
    None = 0,
    PickORPlace = 1,
    OnlyAnimation = 2,
    CallAFunction = 3,
};

// The entries are written by hand, so a new enumerator needs its own pair here with the same
// number. The unnamed pointer parameter only selects the overload by enum type.
constexpr auto EnumEntries(ObjectiveTaskType*) {
    return std::array{
        std::pair{"None", 0},
        std::pair{"PickORPlace", 1},
        std::pair{"OnlyAnimation", 2},
        std::pair{"CallAFunction", 3},
    };
}

}  // namespace mission
