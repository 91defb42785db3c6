/*
 * Formats a message value as readable text by visiting whichever alternative it holds.
 */
#include "engine/reflect/Value.h"

#include "engine/core/GameObject.h"

namespace engine {

std::string ValueToString(const Value& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "(none)"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        // std::to_string writes six decimals, so 0.5 becomes 0.500000.
        std::string operator()(float f) const { return std::to_string(f); }
        std::string operator()(const std::string& s) const { return '"' + s + '"'; }
        // Single quotes set an object's path apart from a string argument, and an empty reference
        // prints null rather than (none).
        std::string operator()(const Ref<GameObject>& g) const {
            return g ? "'" + g.Get()->Path() + "'" : "null";
        }
    };
    return std::visit(Visitor{}, v);
}

}  // namespace engine
