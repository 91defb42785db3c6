// Raised for an index outside an array; handled like a null reference.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class IndexError : public std::out_of_range {
  public:
    explicit IndexError(const std::string& what) : std::out_of_range(what) {}
};

// Checked element access for game code: a bad index raises IndexError, never UB.
template <class Vec>
auto& At(Vec& v, long long index) {
    if (index < 0 || static_cast<std::size_t>(index) >= v.size())
        throw IndexError("Index was out of range (" + std::to_string(index) + " of " +
                         std::to_string(v.size()) + ")");
    return v[static_cast<std::size_t>(index)];
}

}  // namespace engine
