// A call that a scene stores on a UI element: an operation by name on an object, with
// at most one argument. Reaches the same operation as code through the class description.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/RecordBuilder.h"
#include "engine/reflect/Value.h"

namespace engine {

class PersistentCall {
  public:
    Ref<GameObject> target;
    std::string function;
    Value argument;

    // Calls the first component of target that has the operation; logs when none has.
    void Invoke(World& world) const;

    static void Describe(RecordBuilder<PersistentCall>& r) {
        r.field("target", &PersistentCall::target);
        r.field("function", &PersistentCall::function);
        r.field("argument", &PersistentCall::argument);
    }
};

// Scalar arguments only: null, bool, int, float or string.
template <>
struct FieldCodec<Value> {
    static std::string TypeName() { return "argument"; }
    static void Decode(const json& j, Value& out, LoadContext& ctx);
    static json Encode(const Value& v, SaveContext& ctx);
    static json Schema() { return {{"type", {"null", "boolean", "integer", "number", "string"}}}; }
};

}  // namespace engine
