/*
 * Runs calls that a scene stores by operation name, and converts their argument between JSON and
 * Value. Invoke walks the target's components in order and hands the first one that knows the
 * operation to the World, together with the argument. The codec reads and writes that argument.
 */
#include "engine/ui/PersistentCall.h"

#include "engine/core/World.h"

namespace engine {

void PersistentCall::Invoke(World& world) const {
    GameObject& go = *target;  // an unset target raises the null-reference error
    for (auto& c : go.components()) {
        const ClassInfo* info = c->classInfo();
        // Components without a class description are passed over.
        if (info && info->FindOp(function)) {
            world.CallOperation(*c, function, argument);
            return;
        }
    }
    world.log().Error("No operation '" + function + "' on '" + go.Path() + "'");
}

void FieldCodec<Value>::Decode(const json& j, Value& out, LoadContext& ctx) {
    if (j.is_null())
        out = std::monostate{};
    else if (j.is_boolean())
        out = j.get<bool>();
    else if (j.is_number_integer()) {
        // Integers are tested before numbers in general, so 3 stays an int while 3.5 becomes a
        // float.
        int v = 0;
        FieldCodec<int>::Decode(j, v, ctx);  // range-checked
        out = v;
    } else if (j.is_number()) {
        float v = 0;
        FieldCodec<float>::Decode(j, v, ctx);
        out = v;
    } else if (j.is_string())
        out = j.get<std::string>();
    else
        ctx.Error("expected null, a bool, a number or a string, got " + JsonTypeName(j));
}

json FieldCodec<Value>::Encode(const Value& v, SaveContext& ctx) {
    struct Visitor {
        SaveContext& ctx;
        json operator()(std::monostate) const { return nullptr; }
        json operator()(bool b) const { return b; }
        json operator()(int i) const { return i; }
        json operator()(float f) const { return f; }
        json operator()(const std::string& s) const { return s; }
        // An object is written as a scene reference, which only the save context can make.
        json operator()(const Ref<GameObject>& g) const { return ctx.Reference(g.Get(), nullptr); }
    };
    return std::visit(Visitor{ctx}, v);
}

}  // namespace engine
