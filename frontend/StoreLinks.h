// The app-store pages the game opens, in one place: its own page (the menu's rate and share,
// a level's rating popup) and the four games of the cross-promotion panel, in the order of
// the panel's link buttons.
#pragma once

#include <array>
#include <string_view>

namespace frontend {

struct StoreLinks {
    static constexpr std::string_view game = "market://details?id=com.homeday.game";
    static constexpr std::array<std::string_view, 4> crossPromotion{
        "market://details?id=com.homeday.gardenday",
        "market://details?id=com.homeday.schoolrun",
        "market://details?id=com.homeday.bakeday",
        "market://details?id=com.homeday.petday",
    };
};

}  // namespace frontend
