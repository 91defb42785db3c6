// An operation callable by name: messages, delayed calls and scene-stored bindings
// (a checkpoint's function name, a button's target) all reach code through this.
#pragma once

#include <functional>
#include <string>

#include "engine/reflect/Value.h"

namespace engine {

class Component;

enum class ArgType { None, Bool, Int, Float, String, Object };

class OpInfo {
  public:
    std::string name;
    ArgType arg = ArgType::None;
    // Throws std::invalid_argument when the value does not fit the parameter.
    std::function<void(Component&, const Value&)> call;
};

const char* ArgTypeName(ArgType t);

}  // namespace engine
