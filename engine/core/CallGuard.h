// The boundary of every callback the engine makes: an error thrown inside is logged and
// abandons only that call; what the call did before the error stays done.
#pragma once

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {

class CallGuard {
  public:
    // "NullReferenceException: ..." and the like: the names level designers know.
    static std::string Describe(const std::exception& e);

    // Runs fn; returns false when it threw. `where` is built only on failure.
    template <class Fn, class Where>
    static bool Run(Log& log, Where&& where, Fn&& fn) {
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            log.Error(Describe(e) + " (in " + where() + ")");
        } catch (...) {
            log.Error("Unknown error (in " + where() + ")");
        }
        return false;
    }
};

}  // namespace engine
