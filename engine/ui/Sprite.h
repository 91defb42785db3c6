// A picture by asset name ("icons/level1"); empty means none. Scene files write the name.
#pragma once

#include <string>

#include "engine/reflect/FieldCodec.h"

namespace engine {

// Carries a picture's name between scene files and components; the empty name and JSON null stand
// for each other, so having no picture survives saving and loading.
struct Sprite {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

template <>
struct FieldCodec<Sprite> {
    static std::string TypeName() { return "sprite"; }
    static void Decode(const json& j, Sprite& out, LoadContext& ctx) {
        if (j.is_null()) {
            out = {};
            return;
        }
        // Returns before touching out, so a value of the wrong type leaves the previous name in
        // place.
        if (!j.is_string())
            return ctx.Error("expected a sprite name or null, got " + JsonTypeName(j));
        out.name = j.get<std::string>();
    }
    static json Encode(const Sprite& v, SaveContext&) {
        return v.empty() ? json(nullptr) : json(v.name);
    }
    static json Schema() { return {{"type", {"string", "null"}}}; }
};

}  // namespace engine
