#include "autoplay/PlayerPace.h"

#include <algorithm>

namespace autoplay {

PlayerPace::PlayerPace(double least, double most, std::uint32_t seed)
    : least_(std::min(least, most)), most_(std::max(least, most)), state_(seed ? seed : 1u) {}

double PlayerPace::Next() {
    // xorshift32: the same sequence on every platform, unlike the standard distributions.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    const double unit = static_cast<double>(state_ % 1001u) / 1000.0;
    return least_ + (most_ - least_) * unit;
}

}  // namespace autoplay
