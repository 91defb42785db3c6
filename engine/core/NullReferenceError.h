// Raised when an empty Ref is dereferenced. The engine catches it at every callback
// boundary, logs it and abandons only that call.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class NullReferenceError : public std::runtime_error {
  public:
    explicit NullReferenceError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine
