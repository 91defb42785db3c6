/*
 * Works on records through their field descriptions alone, using an untyped pointer that each
 * field's own functions cast back. Decoding, encoding and the schema go through JSON, while
 * copying and remapping act on objects directly with the list made by CopiedFields. That list
 * follows the decoder's choice among fields sharing a name, so both routes set the same fields.
 */
#include "engine/reflect/RecordBuilder.h"

namespace engine {

std::string JsonTypeName(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an integer";
        case json::value_t::number_float:
            return "a number";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

// Problems are recorded in `ctx` and the loop goes on, so one pass can report several bad keys
// while the good ones are still set.
void DecodeFields(const std::deque<FieldInfo>& fields, void* self, const json& j, LoadContext& ctx,
                  const std::string& what) {
    if (!j.is_object())
        return ctx.Error("expected an object (" + what + "), got " + JsonTypeName(j));
    for (auto& [key, value] : j.items()) {
        const FieldInfo* f = nullptr;
        // The scan runs to the end without stopping at a match, so the last field of a name wins.
        // CopiedFields relies on this.
        for (const auto& candidate : fields)
            if (candidate.name == key) f = &candidate;
        // Pushed before the checks so that their errors include the key in the field path.
        ctx.PushField(key);
        if (!f)
            ctx.Error(what + " has no field '" + key + "'");
        else if (!f->Stored())
            ctx.Error("field '" + key + "' of " + what + " is not stored with the scene");
        else
            f->decode(self, value, ctx);
        ctx.PopField();
    }
}

json EncodeFields(const std::deque<FieldInfo>& fields, const void* self, SaveContext& ctx) {
    json out = json::object();
    // Fields sharing a name write the same key, leaving the value of the last stored one.
    for (const auto& f : fields)
        if (f.Stored()) out[f.name] = f.encode(self, ctx);
    return out;
}

json FieldsSchema(const std::deque<FieldInfo>& fields) {
    json props = json::object();
    for (const auto& f : fields) {
        if (!f.Stored()) continue;
        json s = f.schema();
        if (!f.heading.empty()) s["title"] = f.heading;
        if (!f.tooltip.empty()) s["description"] = f.tooltip;
        props[f.name] = s;
    }
    // Refusing additional properties matches DecodeFields, which reports unknown keys. No property
    // is listed as required, since a missing key keeps its default.
    return {{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
}

// The result points into `fields`, which must outlive it and keep its elements in place.
std::vector<const FieldInfo*> CopiedFields(const std::deque<FieldInfo>& fields) {
    std::vector<const FieldInfo*> out;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (!it->Stored()) continue;
        // The text holds one value per name and decoding gives it to the last such field.
        bool later = false;
        // Fields a, b, a give b and the second a. A later runtime field also rules out an earlier
        // stored one, because DecodeFields would pick the runtime field and refuse the key.
        for (auto next = it + 1; next != fields.end() && !later; ++next)
            later = next->name == it->name;
        if (!later) out.push_back(&*it);
    }
    return out;
}

// Stops at the first field that cannot be copied. Fields before it are already set, so after false
// `dst` may be partly filled.
bool CopyFields(const std::vector<const FieldInfo*>& fields, void* dst, const void* src,
                bool asText) {
    for (const FieldInfo* f : fields)
        if (!f->copy || !f->copy(dst, src, asText)) return false;
    return true;
}

void RemapFields(const std::vector<const FieldInfo*>& fields, void* self,
                 const LoadContext::Remap& fn) {
    for (const FieldInfo* f : fields)
        if (f->remap) f->remap(self, fn);
}

}  // namespace engine
