// How each field type is read from and written to scene JSON, and its JSON Schema. One
// specialisation per type; records describe themselves with a static Describe.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/LoadContext.h"

namespace engine {

using json = nlohmann::json;

// Declared without a body, so using a type that has no specialisation fails to compile, while a
// requires test such as ClassBuilder's Encodable simply turns false. The Enable parameter gives a
// specialisation room for a condition, as the enum codec does with enable_if.
template <class T, class Enable = void>
struct FieldCodec;
// How a field of each type is copied from one object to another (FieldCopy.h).
template <class T, class Enable = void>
struct FieldCopy;

// A declaration is enough for the reference in DescribedRecord. RecordBuilder.h is included at the
// very end, after all the codecs here.
template <class R>
class RecordBuilder;

// Enums name their values with a free function found by argument-dependent lookup:
//   constexpr auto EnumEntries(CheckPoint*) { return std::array{std::pair{"Simple", 0}, ...}; }
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumEntries(static_cast<E*>(nullptr));
};

// Satisfied by a type whose static Describe accepts a RecordBuilder for that type.
template <class R>
concept DescribedRecord = requires(RecordBuilder<R>& b) {
    R::Describe(b);
};

// Errors of a nested field are recorded under its path; the field keeps its old value.
std::string JsonTypeName(const json& j);

template <>
struct FieldCodec<bool> {
    static std::string TypeName() { return "bool"; }
    static void Decode(const json& j, bool& out, LoadContext& ctx) {
        if (!j.is_boolean()) return ctx.Error("expected true or false, got " + JsonTypeName(j));
        out = j.get<bool>();
    }
    static json Encode(const bool& v, SaveContext&) { return v; }
    static json Schema() { return {{"type", "boolean"}}; }
};

template <>
struct FieldCodec<int> {
    static std::string TypeName() { return "int"; }
    static void Decode(const json& j, int& out, LoadContext& ctx) {
        // Goes by how the number is written: 3 is accepted, 3.0 is a floating-point value in JSON
        // and is refused.
        if (!j.is_number_integer()) return ctx.Error("expected an integer, got " + JsonTypeName(j));
        // Read as signed, 2^64 - 1 would pass for -1.
        if (j.is_number_unsigned() &&
            j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return ctx.Error("integer out of range: " + j.dump());
        // Large unsigned values are gone by now, so the signed read is exact and the test below
        // mainly catches numbers under the int minimum.
        auto v = j.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return ctx.Error("integer out of range: " + j.dump());
        out = static_cast<int>(v);
    }
    static json Encode(const int& v, SaveContext&) { return v; }
    static json Schema() {
        return {{"type", "integer"},
                {"minimum", std::numeric_limits<int>::min()},
                {"maximum", std::numeric_limits<int>::max()}};
    }
};

template <>
struct FieldCodec<float> {
    static std::string TypeName() { return "float"; }
    static void Decode(const json& j, float& out, LoadContext& ctx) {
        if (!j.is_number()) return ctx.Error("expected a number, got " + JsonTypeName(j));
        double v = j.get<double>();
        // Checked while still a double: 1e39 is a fine double but beyond the largest float, about
        // 3.4e38, and must not reach the cast.
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
            return ctx.Error("number out of range: " + j.dump());
        out = static_cast<float>(v);
    }
    // JSON holds the number as a double, so 0.1f is written as 0.10000000149011612; reading that
    // back gives the same float.
    static json Encode(const float& v, SaveContext&) { return v; }
    static json Schema() { return {{"type", "number"}}; }
};

template <>
struct FieldCodec<double> {
    static std::string TypeName() { return "double"; }
    static void Decode(const json& j, double& out, LoadContext& ctx) {
        if (!j.is_number()) return ctx.Error("expected a number, got " + JsonTypeName(j));
        // nlohmann::json already stores fractions as double, so there is no narrowing to guard
        // against, unlike the float codec.
        out = j.get<double>();
    }
    static json Encode(const double& v, SaveContext&) { return v; }
    static json Schema() { return {{"type", "number"}}; }
};

template <>
struct FieldCodec<std::string> {
    static std::string TypeName() { return "string"; }
    static void Decode(const json& j, std::string& out, LoadContext& ctx) {
        if (!j.is_string()) return ctx.Error("expected a string, got " + JsonTypeName(j));
        out = j.get<std::string>();
    }
    static json Encode(const std::string& v, SaveContext&) { return v; }
    static json Schema() { return {{"type", "string"}}; }
};

// Enums are stored by name or by number; any 32-bit value is legal, because the game
// gives defined behaviour to values outside the named ones.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static std::string TypeName() { return ShortTypeName<E>(); }
    // Strings are looked up among the enum's names, and numbers go through the int codec with its
    // range check. An enum without EnumEntries takes numbers only, so a string falls through to
    // the error below.
    static void Decode(const json& j, E& out, LoadContext& ctx) {
        if constexpr (NamedEnum<E>) {
            if (j.is_string()) {
                // The null pointer only selects the EnumEntries overload by its type.
                for (auto [name, value] : EnumEntries(static_cast<E*>(nullptr))) {
                    if (j.get<std::string>() == name) {
                        out = static_cast<E>(value);
                        return;
                    }
                }
                // Gathers the legal names for the message, so a misspelling can be corrected from
                // the log alone.
                std::string names;
                for (auto [name, value] : EnumEntries(static_cast<E*>(nullptr)))
                    names += (names.empty() ? "" : ", ") + std::string(name);
                return ctx.Error("unknown " + TypeName() + " value \"" + j.get<std::string>() +
                                 "\" (one of: " + names + ")");
            }
        }
        int v = 0;
        if (!j.is_number_integer())
            return ctx.Error("expected a " + TypeName() + " name or number, got " +
                             JsonTypeName(j));
        FieldCodec<int>::Decode(j, v, ctx);
        out = static_cast<E>(v);
    }
    static json Encode(const E& v, SaveContext&) {
        if constexpr (NamedEnum<E>) {
            // If two names share a number, the first listed is written, whichever one was read.
            for (auto [name, value] : EnumEntries(static_cast<E*>(nullptr)))
                if (static_cast<U>(v) == value) return name;
        }
        // A value without a name is written as its number, which Decode accepts, so it survives
        // saving and loading.
        return static_cast<std::int64_t>(v);
    }
    static json Schema() {
        json names = json::array();
        if constexpr (NamedEnum<E>) {
            for (auto [name, value] : EnumEntries(static_cast<E*>(nullptr)))
                names.push_back(name);
        }
        return {{"oneOf", json::array({{{"type", "integer"}}, {{"enum", names}}})}};
    }
};

// Shared by vec2, vec3, vec4 and the Euler angles of a rotation. V needs only copying and
// operator[] with at least N elements.
template <int N>
struct VecCodec {
    template <class V>
    static void Decode(const json& j, V& out, LoadContext& ctx) {
        if (!j.is_array() || j.size() != N)
            return ctx.Error("expected an array of " + std::to_string(N) + " numbers, got " +
                             JsonTypeName(j));
        // Works on a copy and assigns it at the end, so [1, 2, "x"] leaves the old vector whole
        // and not half overwritten.
        V v = out;
        for (int i = 0; i < N; ++i) {
            const json& e = j[static_cast<std::size_t>(i)];
            if (!e.is_number())
                return ctx.Error("expected an array of " + std::to_string(N) + " numbers");
            // Beyond the float range a double would quietly become infinity.
            double d = e.template get<double>();
            if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
                return ctx.Error("number out of range: " + e.dump());
            v[i] = static_cast<float>(d);
        }
        out = v;
    }
    template <class V>
    static json Encode(const V& v) {
        json a = json::array();
        for (int i = 0; i < N; ++i)
            a.push_back(v[i]);
        return a;
    }
    static json Schema() {
        return {
            {"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", N}, {"maxItems", N}};
    }
};

template <>
struct FieldCodec<glm::vec2> {
    static std::string TypeName() { return "vec2"; }
    static void Decode(const json& j, glm::vec2& o, LoadContext& c) {
        VecCodec<2>::Decode(j, o, c);
    }
    static json Encode(const glm::vec2& v, SaveContext&) { return VecCodec<2>::Encode(v); }
    static json Schema() { return VecCodec<2>::Schema(); }
};
template <>
struct FieldCodec<glm::vec3> {
    static std::string TypeName() { return "vec3"; }
    static void Decode(const json& j, glm::vec3& o, LoadContext& c) {
        VecCodec<3>::Decode(j, o, c);
    }
    static json Encode(const glm::vec3& v, SaveContext&) { return VecCodec<3>::Encode(v); }
    static json Schema() { return VecCodec<3>::Schema(); }
};
// Colours are [r, g, b, a] in 0..1.
template <>
struct FieldCodec<glm::vec4> {
    static std::string TypeName() { return "color"; }
    static void Decode(const json& j, glm::vec4& o, LoadContext& c) {
        VecCodec<4>::Decode(j, o, c);
    }
    static json Encode(const glm::vec4& v, SaveContext&) { return VecCodec<4>::Encode(v); }
    static json Schema() { return VecCodec<4>::Schema(); }
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<glm::quat> {
    static std::string TypeName() { return "rotation"; }
    static void Decode(const json& j, glm::quat& o, LoadContext& c) {
        // Starting from the current angles means that a failed decode, which leaves e alone,
        // rebuilds the rotation the field already had. On success [0, 90, 0] becomes a quarter
        // turn about y, since glm's constructor takes radians.
        glm::vec3 e = glm::degrees(glm::eulerAngles(o));
        VecCodec<3>::Decode(j, e, c);
        o = glm::quat(glm::radians(e));
    }
    static json Encode(const glm::quat& v, SaveContext&) {
        // The angles may differ from those in the file while meaning the same rotation: glm takes
        // the middle one from an arcsine, in -90..90, so [0, 120, 0] can come back as about [180,
        // 60, 180], up to sign.
        return VecCodec<3>::Encode(glm::degrees(glm::eulerAngles(v)));
    }
    static json Schema() { return VecCodec<3>::Schema(); }
};

// Finds the object a reference names: the object itself, its Transform, or a component.
template <class T>
T* ResolveOn(GameObject& target, const std::string& componentType) {
    // An object and its Transform need no search, so the component name serves purely as a check
    // in this branch; below it narrows the search.
    if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>) {
        // The component named with an object reference is the file's check that the path
        // leads to the right object; a misspelled or missing one must not pass unseen.
        if (!componentType.empty()) {
            bool has = false;
            for (auto& c : target.components())
                has = has || c->ClassName() == componentType;
            if (!has) return nullptr;
        }
        if constexpr (std::is_same_v<T, GameObject>)
            return &target;
        else
            return &target.transform();
    } else {
        // The first component that casts to T wins, and derived classes count, so a reference to a
        // base type finds any subclass. When a name is given, both the name and the cast must
        // match.
        for (auto& c : target.components()) {
            if (!componentType.empty() && c->ClassName() != componentType) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
}

// Decode reads null, {"$ref": n} or a path. Only null takes effect at once; the other two record
// the address of out and fill it later, so the field must not move or be destroyed until the
// context has resolved them.
template <class T>
struct FieldCodec<Ref<T>> {
    static std::string TypeName() { return "Ref<" + ShortTypeName<T>() + ">"; }
    static void Decode(const json& j, Ref<T>& out, LoadContext& ctx) {
        // Comes before the null test so that an override clearing the reference is reported to the
        // context as well.
        if (ctx.overriding) ctx.Supersede(&out);
        if (j.is_null()) {
            out.Reset();
            return;
        }
        // This form counts only when the context carries a table. Without one the object goes on
        // to the path branch and ends in an error.
        if (j.is_object() && j.contains("$ref") && ctx.refTable) {
            std::size_t n = j["$ref"].get<std::size_t>();
            // A number past the end of the table gives a null reference, not an error.
            Object* original = n < ctx.refTable->size() ? (*ctx.refTable)[n] : nullptr;
            Ref<T>* slot = &out;
            // The closure holds ctx by reference and reads remap when it runs, so it must run
            // while the context is alive. An object that is not a T turns into null through
            // dynamic_cast.
            ctx.DeferFixup([slot, original, &ctx] {
                *slot = Ref<T>(dynamic_cast<T*>(ctx.remap ? ctx.remap(original) : original));
            });
            return;
        }
        std::string path, component;
        if (j.is_string()) {
            path = j.get<std::string>();
        } else if (j.is_object() && j.contains("path") && j["path"].is_string()) {
            path = j["path"].get<std::string>();
            // Unknown keys are refused so that a misspelled "component" cannot silently drop the
            // check it was meant to make. A component that is not a string ends in the same error.
            for (auto& [k, v] : j.items()) {
                if (k == "component" && v.is_string())
                    component = v.template get<std::string>();
                else if (k != "path")
                    return ctx.Error("a reference takes \"path\" and \"component\", not \"" + k +
                                     "\"");
            }
        } else {
            return ctx.Error("expected a reference (a path, or {\"path\", \"component\"}), got " +
                             JsonTypeName(j));
        }
        Ref<T>* slot = &out;
        // The target may not exist yet while the scene is being read, so the path is handed over
        // with a callback. The callback returns an empty string on success or the error text, and
        // on failure leaves the slot as it was. It copies component because that local is gone by
        // then; the slot address passed last is the one Supersede is given.
        ctx.DeferReference(
            path,
            [slot, component](GameObject& target) -> std::string {
                // With an empty component, T alone decides: the object, its Transform, or the
                // first component that is a T.
                T* found = ResolveOn<T>(target, component);
                if (!found)
                    return "'" + target.Path() + "' has no " +
                           (component.empty() ? ShortTypeName<T>() : component);
                *slot = Ref<T>(found);
                return {};
            },
            slot);
    }
    static json Encode(const Ref<T>& v, SaveContext& ctx) {
        return ctx.Reference(v.Get(), nullptr);
    }
    // Covers the forms a scene file may use; "$ref" is left out because it needs a table from the
    // caller. Barring additional properties matches the key check in Decode.
    static json Schema() {
        return {
            {"oneOf",
             json::array({{{"type", "null"}},
                          {{"type", "string"}},
                          {{"type", "object"},
                           {"properties",
                            {{"path", {{"type", "string"}}}, {"component", {{"type", "string"}}}}},
                           {"required", {"path"}},
                           {"additionalProperties", false}}})}};
    }
};

// Works for any element type that has a codec, nested lists included, so a list of int lists is
// named "int[][]". A list of bool does not compile, because std::vector<bool> has no real bool& to
// hand to Decode.
template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string TypeName() { return FieldCodec<T>::TypeName() + "[]"; }
    static void Decode(const json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) return ctx.Error("expected an array, got " + JsonTypeName(j));
        // Sized once and filled in place: deferred references point into these elements.
        if (ctx.overriding) ctx.Supersede(&out);
        // Clearing first makes resize build fresh elements, so a list replaces the old one and is
        // not merged into it. With [5] read over [1, 2, 3], one element remains.
        out.clear();
        out.resize(j.size());
        ctx.EnterList(&out);
        // A bad element records its error and the loop goes on, so one load can report several
        // faults. That element keeps its default value and the list its full length.
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.PushIndex(i);
            FieldCodec<T>::Decode(j[i], out[i], ctx);
            ctx.PopField();
        }
        // Reached after every element, failed ones included, because their early returns leave
        // only the element's own Decode; EnterList and LeaveList stay paired.
        ctx.LeaveList();
    }
    static json Encode(const std::vector<T>& v, SaveContext& ctx) {
        json a = json::array();
        for (const auto& e : v)
            a.push_back(FieldCodec<T>::Encode(e, ctx));
        return a;
    }
    static json Schema() { return {{"type", "array"}, {"items", FieldCodec<T>::Schema()}}; }
};

}  // namespace engine

#include "engine/reflect/RecordBuilder.h"
