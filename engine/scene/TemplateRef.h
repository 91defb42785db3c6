// A template by name ("squared_fader" for assets/templates/squared_fader.json), as a
// field that a scene sets; empty means none.
#pragma once

#include <string>

#include "engine/reflect/FieldCodec.h"

namespace engine {

struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
};

template <>
struct FieldCodec<TemplateRef> {
    static std::string TypeName() { return "template"; }
    static void Decode(const json& j, TemplateRef& out, LoadContext& ctx) {
        if (j.is_null()) {
            out = {};
            return;
        }
        if (!j.is_string())
            return ctx.Error("expected a template name or null, got " + JsonTypeName(j));
        out.name = j.get<std::string>();
    }
    static json Encode(const TemplateRef& v, SaveContext&) {
        return v.empty() ? json(nullptr) : json(v.name);
    }
    static json Schema() { return {{"type", {"string", "null"}}}; }
};

}  // namespace engine
