// One described field of a component class or a record: its name (the scene key), type,
// editor heading or tooltip, whether a scene may set it, and how to read and write it.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/reflect/LoadContext.h"

namespace engine {

enum class FieldKind {
    Authored,  // set in the scene editor
    Hidden,    // stored with the scene but not shown in the editor
    Runtime,   // not stored with the scene
};

class FieldInfo {
  public:
    std::string name;
    std::string typeName;
    std::string heading;
    std::string tooltip;
    FieldKind kind = FieldKind::Authored;
    // `self` points at the object of the described class itself (not a base).
    std::function<void(void* self, const nlohmann::json&, LoadContext&)> decode;
    std::function<nlohmann::json(const void* self, SaveContext&)> encode;
    std::function<nlohmann::json()> schema;
    // Copies the field into a freshly made object. `asText`: as a copy through the scene
    // text would, which refuses some values (then false, and the caller copies through
    // the text to report them).
    std::function<bool(void* dst, const void* src, bool asText)> copy;
    // Points references at their counterparts; empty when the field holds none.
    std::function<void(void* self, const LoadContext::Remap&)> remap;

    bool Stored() const { return kind != FieldKind::Runtime; }
};

template <class Owner>
class FieldBuilder {
  public:
    explicit FieldBuilder(FieldInfo& f) : f_(f) {}
    FieldBuilder& heading(std::string h) {
        f_.heading = std::move(h);
        return *this;
    }
    FieldBuilder& tooltip(std::string t) {
        f_.tooltip = std::move(t);
        return *this;
    }
    FieldBuilder& hidden() {
        f_.kind = FieldKind::Hidden;
        return *this;
    }
    FieldBuilder& runtime() {
        f_.kind = FieldKind::Runtime;
        return *this;
    }

  private:
    FieldInfo& f_;
};

}  // namespace engine
