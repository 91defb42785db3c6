/*
 * Picks the prefix of an error's log text by the exception's dynamic type.
 */
#include "engine/core/CallGuard.h"

#include "engine/core/IndexError.h"
#include "engine/core/NullReferenceError.h"

namespace engine {

std::string CallGuard::Describe(const std::exception& e) {
    if (dynamic_cast<const NullReferenceError*>(&e))
        return std::string("NullReferenceException: ") + e.what();
    // Catches IndexError through its base, and the standard library's own range errors too.
    if (dynamic_cast<const std::out_of_range*>(&e))
        return std::string("IndexOutOfRangeException: ") + e.what();
    return std::string("Exception: ") + e.what();
}

}  // namespace engine
