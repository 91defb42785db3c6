// Feeds arbitrary bytes to the look file reader. It must refuse with a message or give
// looks whose icons exist and whose numbers stay in the ranges the painter relies on.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/ui/UiLooks.h"

namespace {

// NaN and infinity fail the finite test, and both ends of 0 to 1 are accepted.
bool Finite(glm::vec4 v) {
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(v[i]) || v[i] < 0.0f || v[i] > 1.0f) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto result = engine::UiLooks::Parse(text, "ui/fuzz.json");
    // A refusal counts as correct only when it carries a message.
    if (!result.looks) {
        if (result.error.empty()) std::abort();
        return 0;
    }
    const engine::UiLooks& looks = *result.looks;
    for (const auto& [name, look] : looks.looks()) {
        // An empty icon name means no icon and passes; any other name must resolve through Icon.
        if (name.empty() || (!look.icon.empty() && !looks.Icon(look.icon))) std::abort();
        if (!Finite(look.colour) || !Finite(look.edge) || !Finite(look.band)) std::abort();
        // Negating the range test makes NaN abort as well, since every comparison with NaN is
        // false.
        for (float v : {look.light, look.darken, look.shadowAlpha, look.innerSize, look.pulseDepth})
            if (!(v >= 0.0f && v <= 1.0f)) std::abort();
        for (const auto* length : {&look.radius, &look.iconSize, &look.numberSize})
            if (!(length->In(1.0f, 100.0f, 100.0f) >= 0.0f)) std::abort();
        // Compares addresses, so Find has to return the stored entry itself, not an equal copy.
        if (looks.Find(name) != &look) std::abort();
    }
    for (const auto& [name, parts] : looks.icons())
        for (const auto& part : parts)
            if (!std::isfinite(part.angle) || !(part.radius >= 0.0f) || !(part.width >= 0.0f))
                std::abort();
    // Starts at -1 so that Bubble must also give a usable fill for a negative style.
    for (int style = -1; style <= 4; ++style)
        if (!Finite(looks.Bubble(style).fill)) std::abort();
    const auto& closeIcon = looks.advert().closeIcon;
    if (!closeIcon.empty() && !looks.Icon(closeIcon)) std::abort();
    return 0;
}
