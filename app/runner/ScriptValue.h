// The values that `expect field`, `expect result` and `call` write: numbers, texts, bools,
// enum names, objects (a target, or none) and lists of them. What a value may be is known
// before the script runs, from the class descriptions: a ValueKind read from the JSON
// Schema of the field, parameter or result, so that a script is checked in full first.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/runner/Script.h"

namespace runner {

// What a field, parameter or result holds, as far as a script can write it.
struct ValueKind {
    enum class Type { Bool, Int, Decimal, Text, Enum, Object, List, Unsupported };
    Type type = Type::Unsupported;
    std::vector<std::string> names;  // Enum: the names it takes
    std::vector<ValueKind> element;  // List: one entry, the kind of each element
    int size = -1;                   // List: the fixed number of elements, -1 for any

    // From the JSON Schema that the class descriptions give for a field type.
    static ValueKind FromSchema(const nlohmann::json& schema);
    // "a whole number", "one of A, B", "a list of 3 numbers": for messages.
    std::string Describe() const;
};

std::string FormatLiteral(const Literal& literal);

// A store value as a literal, so that `expect store` compares as the others do.
Literal LiteralOf(const StoreValue& value);

// The path of the object a target names, as a reference field writes it; nullopt when no
// object answers it.
using PathOf = std::function<std::optional<std::string>(const Target&)>;

// Whether `actual` (a field or result written as the scene format writes it) equals the
// literal: an int only an integer, a decimal only a decimal within 0.000001, a text or an
// enum name only that text, an object the path of the object the target names, none
// null. Sets `missing` to the target that named no object.
bool Matches(const Literal& expected, const nlohmann::json& actual, const PathOf& pathOf,
             std::optional<Target>* missing = nullptr);

// `actual` as a script would write it, for messages.
std::string FormatActual(const nlohmann::json& actual);

}  // namespace runner
