// What a checkpoint does when its action is performed. Values outside these stop the chain at that
// checkpoint.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

namespace mission {

enum class CheckPoint : std::int32_t {
    Simple = 0,
    ObjectiveTask = 1,
    Cutscene = 2,
    Dialogue = 3,
    SetActive = 4,
    animation = 5,
    fader = 6,
    waiting = 7,
};

constexpr auto EnumEntries(CheckPoint*) {
    return std::array{
        std::pair{"Simple", 0},   std::pair{"ObjectiveTask", 1}, std::pair{"Cutscene", 2},
        std::pair{"Dialogue", 3}, std::pair{"SetActive", 4},     std::pair{"animation", 5},
        std::pair{"fader", 6},    std::pair{"waiting", 7},
    };
}

}  // namespace mission
