/*
 * Holds a number within its bounds and reports its changes. Sound corrects a value before it
 * reaches value_, both in Awake, which tells nobody, and in setValue, where setNormalizedValue
 * ends up too. setValue stores first and notifies afterwards, so a listener that reads the slider
 * sees the new value.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CallGuard.h"
#include "engine/core/World.h"

namespace engine {

float Slider::Sound(float v) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) {
        v = std::round(v);
        // Rounding may step outside a range with fractional bounds.
        if (v > hi) v = std::floor(hi);
        if (v < lo) v = std::ceil(lo);
    }
    return v;
}

void Slider::setValue(float v) {
    const float sound = Sound(v);
    if (sound == value_) return;
    value_ = sound;
    // A listener may destroy the slider, so this is tested before each call.
    Ref<Slider> self(this);
    auto where = [&] { return "a value listener of '" + gameObject().Path() + "'"; };
    auto listeners = listeners_;  // a listener may add or remove listeners
    for (const auto& l : listeners) {
        if (!self) return;
        CallGuard::Run(world().log(), where, [&] { l.fn(sound); });
    }
    const auto calls = onValueChanged;
    for (PersistentCall call : calls) {
        if (!self) return;
        // Fills the loop's copy only, so the stored argument stays empty for the next change.
        if (std::holds_alternative<std::monostate>(call.argument)) call.argument = sound;
        CallGuard::Run(
            world().log(), [&] { return "a value call of '" + gameObject().Path() + "'"; },
            [&] { call.Invoke(world()); });
    }
}

float Slider::normalizedValue() const {
    // Negative for swapped bounds, and the signs cancel: from 10 to 0, a value of 7.5 gives 0.25.
    const float span = maxValue - minValue;
    if (span == 0.0f) return 0.0f;
    return std::clamp((value_ - minValue) / span, 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
    if (std::isnan(t)) return;
    setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

int Slider::AddValueChangedListener(std::function<void(float)> listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
}

void Slider::RemoveValueChangedListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Slider::Awake() {
    value_ = Sound(value_);
}

}  // namespace engine
