// Works out at compile time which per-frame hooks a class overrides, so the world calls
// Update only on classes that have one.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/core/Component.h"

namespace engine {

template <class T>
constexpr std::uint8_t HooksOf() {
    std::uint8_t m = kHookNone;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        m |= kHookLateUpdate;
    return m;
}

}  // namespace engine
