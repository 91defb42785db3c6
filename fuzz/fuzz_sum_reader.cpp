// Feeds any bytes to the autopilot's reading of a sum and of a shown number, as a fetched
// question list can put any text on the board. Beyond not crashing: a worked sum is a
// finite number, and a whole number it reads is the whole number written.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "autoplay/SumReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto value = autoplay::SumReader::Work(text)) {
        if (!std::isfinite(*value)) std::abort();
        if (!autoplay::SumReader::Matches(*value, *value)) std::abort();
    }
    if (const auto shown = autoplay::SumReader::Number(text)) {
        if (!std::isfinite(*shown)) std::abort();
        if (*shown == std::floor(*shown) && std::abs(*shown) < 1e15) {
            const auto again =
                autoplay::SumReader::Number(std::to_string(static_cast<long long>(*shown)));
            if (!again || *again != *shown) std::abort();
        }
    }
    return 0;
}
