// The game's random numbers, seedable so that a scripted run is repeatable.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    void Seed(std::uint64_t seed) { engine_.seed(seed); }
    // [min, max): the upper bound is excluded, as game code expects of whole numbers.
    int Range(int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(engine_);
    }
    // [min, max], both included.
    float Range(float min, float max) {
        if (max <= min) return min;
        return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1.0f))(engine_);
    }
    float value() { return Range(0.0f, 1.0f); }

  private:
    std::mt19937_64 engine_{0x486f6d65646179ull};
};

}  // namespace engine
