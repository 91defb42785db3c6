// An operation callable by name: messages, delayed calls and scene-stored bindings
// (a checkpoint's function name, a button's target) all reach code through this, and the
// runner's `call` reaches it with any number of arguments.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reflect/LoadContext.h"
#include "engine/reflect/Value.h"

namespace engine {

class Component;

// What a message can carry to the operation. `Unsendable`: several parameters, or one that
// no message value holds (a list); such an operation is reached only through `invoke`.
enum class ArgType { None, Bool, Int, Float, String, Object, Unsendable };

// A parameter or a result as the scene format writes a field of that type.
struct ParamInfo {
    std::string typeName;  // "int", "vec3", "Ref<GameObject>"; empty: nothing to read
    std::function<nlohmann::json()> schema;
};

class OpInfo {
  public:
    std::string name;
    ArgType arg = ArgType::None;
    // Throws std::invalid_argument when the value does not fit the parameter.
    std::function<void(Component&, const Value&)> call;

    std::vector<ParamInfo> params;
    // Empty typeName: the operation returns nothing readable.
    ParamInfo result;
    // Calls with `args`, a JSON array with one entry per parameter written as a scene field
    // of its type; objects come as {"$ref": n} into `objects`. Returns the result as a field
    // of its type would be written (null when there is none). Throws
    // std::invalid_argument when an argument does not fit its parameter.
    std::function<nlohmann::json(Component&, const nlohmann::json& args,
                                 const std::vector<Object*>& objects)>
        invoke;
};

const char* ArgTypeName(ArgType t);

}  // namespace engine
