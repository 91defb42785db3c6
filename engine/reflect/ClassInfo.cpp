/*
 * Looks up a class's fields, operations and traits by exact, case-sensitive name with linear
 * scans, and puts argument kinds into words.
 */
#include "engine/reflect/ClassInfo.h"

#include <algorithm>

namespace engine {

// When names repeat (fieldNamesUnique is false) the first one described wins. The pointer leads
// into the deque, so it lasts only as long as this ClassInfo.
const FieldInfo* ClassInfo::FindField(const std::string& fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OpInfo* ClassInfo::FindOp(const std::string& opName) const {
    for (const auto& o : ops)
        if (o.name == opName) return &o;
    return nullptr;
}

bool ClassInfo::HasTrait(const std::string& trait) const {
    return std::find(traits.begin(), traits.end(), trait) != traits.end();
}

const char* ArgTypeName(ArgType t) {
    switch (t) {
        case ArgType::None:
            return "no argument";
        case ArgType::Bool:
            return "bool";
        case ArgType::Int:
            return "int";
        case ArgType::Float:
            return "float";
        case ArgType::String:
            return "string";
        case ArgType::Object:
            return "object";
        case ArgType::Unsendable:
            return "arguments no message carries";
    }
    // Reached only by a number cast to ArgType outside its named values.
    return "?";
}

}  // namespace engine
