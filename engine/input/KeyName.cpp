/*
 * Keeps the fixed table of key names and looks names up in it without regard to case. All and
 * Canonical hand out views into that table, whose texts are string literals, so the results stay
 * valid for the whole run.
 */
#include "engine/input/KeyName.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

constexpr std::array<std::string_view, 56> kNames = {
    "A",      "B",     "C",      "D",    "E",     "F",   "G",    "H",   "I",  "J",  "K",  "L",
    "M",      "N",     "O",      "P",    "Q",     "R",   "S",    "T",   "U",  "V",  "W",  "X",
    "Y",      "Z",     "0",      "1",    "2",     "3",   "4",    "5",   "6",  "7",  "8",  "9",
    "Escape", "Space", "Return", "Left", "Right", "Up",  "Down", "F1",  "F2", "F3", "F4", "F5",
    "F6",     "F7",    "F8",     "F9",   "F10",   "F11", "F12",  "Back"};

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::span<const std::string_view> KeyName::All() {
    return kNames;
}

std::optional<std::string_view> KeyName::Canonical(std::string_view written) {
    // The sizes are compared first because std::equal reads as many characters from written as
    // name has; "escape" gives "Escape".
    for (std::string_view name : kNames)
        if (name.size() == written.size() &&
            std::equal(name.begin(), name.end(), written.begin(),
                       [](char x, char y) { return Lower(x) == Lower(y); }))
            return name;
    return std::nullopt;
}

}  // namespace engine
