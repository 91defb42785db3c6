/*
 * Turns a bridge value into log text with one overload per alternative, so the string 7 prints in
 * quotes, the int 7 bare and object 7 as #7.
 */
#include "engine/platform/AndroidBridge.h"

namespace engine {

std::string AndroidBridge::Describe(const JavaValue& v) {
    struct Text {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(JavaObject o) const { return "#" + std::to_string(o.id); }
    };
    return std::visit(Text{}, v);
}

}  // namespace engine
