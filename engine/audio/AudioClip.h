// A sound by asset name ("sounds/click"); empty means none. Scene files write the name.
#pragma once

#include <string>

#include "engine/reflect/FieldCodec.h"

namespace engine {

// Holds a sound's asset name, with "" for no sound. The codec below loads JSON null as the empty
// name and saves the empty name as null.
struct AudioClip {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

template <>
struct FieldCodec<AudioClip> {
    static std::string TypeName() { return "audio clip"; }
    static void Decode(const json& j, AudioClip& out, LoadContext& ctx) {
        if (j.is_null()) {
            out = {};
            return;
        }
        // A wrong type is reported and leaves `out` as it was.
        if (!j.is_string())
            return ctx.Error("expected a sound name or null, got " + JsonTypeName(j));
        // "" is accepted too, and is saved as null afterwards.
        out.name = j.get<std::string>();
    }
    static json Encode(const AudioClip& v, SaveContext&) {
        return v.empty() ? json(nullptr) : json(v.name);
    }
    static json Schema() { return {{"type", {"string", "null"}}}; }
};

}  // namespace engine
