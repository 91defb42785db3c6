/*
 * Works out from a JSON Schema what a script may write for a value, then compares and prints such
 * values when the script runs. FromSchema builds the ValueKind that TypedArgs parses words
 * against, and the Literal that comes out ends in Matches beside the JSON the game holds. Matches
 * does not convert between whole and decimal numbers, so a literal must already have been built
 * for the right kind. FormatLiteral and FormatActual print the two sides in the same notation, so
 * a failure message can show them together.
 */
#include "app/runner/ScriptValue.h"

#include <cmath>

namespace runner {

namespace {

using nlohmann::json;

// Merges several lambdas into one callable, so that std::visit picks the one whose parameter fits
// the value held. An alternative that no lambda accepts stops the build.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Absorbs the error of widening a float: 0.1f becomes about 0.1000000015 as a double, 1.5e-9 away
// from a written 0.1.
constexpr double kDecimalTolerance = 1e-6;

// The contains test must come first, since the const operator[] of the JSON library may not be
// asked for a key that is absent.
bool IsType(const json& schema, const char* type) {
    return schema.is_object() && schema.contains("type") && schema["type"] == type;
}

}  // namespace

// The kind starts as Unsupported, so a schema that fits no branch is refused when the script is
// parsed, not when it runs.
ValueKind ValueKind::FromSchema(const json& schema) {
    ValueKind kind;
    if (IsType(schema, "boolean")) {
        kind.type = Type::Bool;
    } else if (IsType(schema, "integer")) {
        kind.type = Type::Int;
    } else if (IsType(schema, "number")) {
        kind.type = Type::Decimal;
    } else if (IsType(schema, "string")) {
        kind.type = Type::Text;
    } else if (IsType(schema, "array") && schema.contains("items")) {
        kind.type = Type::List;
        kind.element.push_back(FromSchema(schema["items"]));
        // A list is only as writable as its elements, so an unsupported element makes the whole
        // list unsupported, at any depth of nesting.
        if (kind.element.front().type == Type::Unsupported) kind.type = Type::Unsupported;
        // Only equal bounds fix the size: 3 and 3 give 3, while 0 and 3 leave it at -1, and ListOf
        // then accepts any count.
        if (schema.contains("minItems") && schema.contains("maxItems") &&
            schema["minItems"] == schema["maxItems"])
            kind.size = schema["minItems"].get<int>();
    } else if (schema.is_object() && schema.contains("oneOf") && schema["oneOf"].is_array()) {
        // An enum is an integer or one of its names; a reference is null, a path or an
        // object with a path.
        for (const json& choice : schema["oneOf"]) {
            // The loop does not stop at a match, so a later null or enum choice replaces the type
            // that an earlier one set.
            if (IsType(choice, "null")) kind.type = Type::Object;
            if (choice.is_object() && choice.contains("enum")) {
                kind.type = Type::Enum;
                for (const json& name : choice["enum"])
                    kind.names.push_back(name.get<std::string>());
            }
        }
    }
    return kind;
}

std::string ValueKind::Describe() const {
    switch (type) {
        case Type::Bool:
            return "true or false";
        case Type::Int:
            return "a whole number";
        case Type::Decimal:
            return "a number";
        case Type::Text:
            return "a text";
        case Type::Enum: {
            // An enum without names can only be written as its number, which is also how Scalar
            // reads it.
            if (names.empty()) return "a whole number";
            std::string out = "one of ";
            for (std::size_t i = 0; i < names.size(); ++i)
                out += (i > 0 ? ", " : "") + names[i];
            return out;
        }
        case Type::Object:
            return "an object (a target, or none)";
        case Type::List: {
            // The element describes itself, so size 3 with decimal elements gives "a list of 3 of
            // a number". This needs the one element entry that FromSchema puts in each List.
            std::string out = "a list";
            if (size >= 0) out += " of " + std::to_string(size);
            return out + " of " + element.front().Describe();
        }
        case Type::Unsupported:
            break;
    }
    return "a value no script writes";
}

// Text is quoted, enum names included, because a Literal holds both as the same string type.
std::string FormatLiteral(const Literal& literal) {
    return std::visit(
        Overloaded{
            [](bool b) { return std::string(b ? "true" : "false"); },
            [](int i) { return std::to_string(i); },
            [](double d) { return FormatDecimal(d); },
            [](const std::string& s) { return QuoteText(s); },
            [](const Target& t) {
                // A bare none is no object; an object of that name is quoted.
                if (t.kind == Target::Kind::Path && t.path.size() == 1 && t.path[0] == "none")
                    return QuoteText("none");
                return FormatTarget(t);
            },
            [](const NoObject&) { return std::string("none"); },
            [](const LiteralList& list) {
                std::string out = "[";
                for (std::size_t i = 0; i < list.size(); ++i)
                    out += (i > 0 ? ", " : "") + FormatLiteral(list[i]);
                return out + "]";
            },
        },
        literal.value);
}

// A stored float is widened to double, the only type a decimal literal has, and so falls under the
// decimal tolerance in Matches.
Literal LiteralOf(const StoreValue& value) {
    return std::visit(Overloaded{[](int i) { return Literal{i}; },
                                 [](float f) { return Literal{static_cast<double>(f)}; },
                                 [](const std::string& s) { return Literal{s}; }},
                      value);
}

bool Matches(const Literal& expected, const json& actual, const PathOf& pathOf,
             std::optional<Target>* missing) {
    // Integers are compared in 64 bits: a field holding 4294967299 must not be cut down to an int,
    // where it would equal 3.
    return std::visit(
        Overloaded{
            [&](bool b) { return actual.is_boolean() && actual.get<bool>() == b; },
            [&](int i) { return actual.is_number_integer() && actual.get<std::int64_t>() == i; },
            [&](double d) {
                return actual.is_number_float() &&
                       std::fabs(actual.get<double>() - d) < kDecimalTolerance;
            },
            [&](const std::string& s) {
                return actual.is_string() && actual.get<std::string>() == s;
            },
            [&](const NoObject&) { return actual.is_null(); },
            [&](const Target& t) {
                const std::optional<std::string> path = pathOf(t);
                // A target without an object is a mismatch, but it is also handed back so that the
                // caller can tell it from a wrong value. Nothing here clears `missing`, so it
                // should come in empty.
                if (!path) {
                    if (missing) *missing = t;
                    return false;
                }
                return actual.is_string() && actual.get<std::string>() == *path;
            },
            [&](const LiteralList& list) {
                // Equal sizes keep actual[i] in range below. The loop ends at the first mismatch,
                // so a target after it is not looked up or reported as missing.
                if (!actual.is_array() || actual.size() != list.size()) return false;
                for (std::size_t i = 0; i < list.size(); ++i)
                    if (!Matches(list[i], actual[i], pathOf, missing)) return false;
                return true;
            },
        },
        expected.value);
}

std::string FormatActual(const json& actual) {
    if (actual.is_null()) return "none";
    if (actual.is_boolean()) return actual.get<bool>() ? "true" : "false";
    if (actual.is_number_integer()) return std::to_string(actual.get<std::int64_t>());
    if (actual.is_number_float()) return FormatDecimal(actual.get<double>());
    if (actual.is_string()) return QuoteText(actual.get<std::string>());
    if (actual.is_array()) {
        std::string out = "[";
        for (std::size_t i = 0; i < actual.size(); ++i)
            out += (i > 0 ? ", " : "") + FormatActual(actual[i]);
        return out + "]";
    }
    // What remains, such as a JSON object, has no script notation and is shown as raw JSON.
    return actual.dump();
}

}  // namespace runner
