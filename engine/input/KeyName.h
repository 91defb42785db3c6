// The names of the keys, one set for the whole game: the window maps the device's keys to
// them, scripts and settings name keys by them, `Input` knows keys by them.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace engine {

class KeyName {
  public:
    // "A".."Z", "0".."9", "Escape", "Space", "Return", "Left", "Right", "Up", "Down",
    // "F1".."F12", "Back" (the Android back key, which arrives as Escape too).
    static std::span<const std::string_view> All();
    // The name as `Input` spells it, whatever the case it was written in; nothing for a
    // name that is not one of All().
    static std::optional<std::string_view> Canonical(std::string_view written);
};

}  // namespace engine
