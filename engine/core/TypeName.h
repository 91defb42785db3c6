// Readable class names for messages, without RTTI name demangling at call sites.
#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {

std::string Demangle(const char* mangled);

template <class T>
std::string ShortTypeName() {
    std::string full = Demangle(typeid(T).name());
    auto pos = full.rfind("::");
    return pos == std::string::npos ? full : full.substr(pos + 2);
}

}  // namespace engine
