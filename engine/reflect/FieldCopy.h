// How each field type is copied from one object into a freshly made one, for copies of
// templates and live objects that skip the scene text. A copy `asText` gives what writing
// the value out and reading it back would, and returns false where the reader would refuse
// the value, so that the caller can fall back to the text and report it. Types without a
// specialisation are assigned: their text form holds them exactly.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "engine/reflect/FieldCodec.h"
#include "engine/reflect/Value.h"

namespace engine {

template <class T, class Enable>
struct FieldCopy {
    static constexpr bool kHoldsRefs = false;
    static bool Copy(T& dst, const T& src, bool) {
        dst = src;
        return true;
    }
    static void Remap(T&, const LoadContext::Remap&) {}
};

// The reader refuses numbers a float cannot hold.
inline bool FitsFloatText(float v) {
    return std::isfinite(v);
}

template <>
struct FieldCopy<float> {
    static constexpr bool kHoldsRefs = false;
    static bool Copy(float& dst, const float& src, bool asText) {
        if (asText && !FitsFloatText(src)) return false;
        dst = src;
        return true;
    }
    static void Remap(float&, const LoadContext::Remap&) {}
};

template <class V>
struct VecCopy {
    static constexpr bool kHoldsRefs = false;
    static bool Copy(V& dst, const V& src, bool asText) {
        if (asText)
            for (int i = 0; i < V::length(); ++i)
                if (!FitsFloatText(src[i])) return false;
        dst = src;
        return true;
    }
    static void Remap(V&, const LoadContext::Remap&) {}
};
template <>
struct FieldCopy<glm::vec2> : VecCopy<glm::vec2> {};
template <>
struct FieldCopy<glm::vec3> : VecCopy<glm::vec3> {};
template <>
struct FieldCopy<glm::vec4> : VecCopy<glm::vec4> {};

// The text holds Euler angles: a copy through it is not bit for bit.
template <>
struct FieldCopy<glm::quat> {
    static constexpr bool kHoldsRefs = false;
    static bool Copy(glm::quat& dst, const glm::quat& src, bool asText) {
        if (!asText) {
            dst = src;
            return true;
        }
        glm::vec3 e = glm::degrees(glm::eulerAngles(src));
        if (!VecCopy<glm::vec3>::Copy(e, e, true)) return false;
        dst = glm::quat(glm::radians(e));
        return true;
    }
    static void Remap(glm::quat&, const LoadContext::Remap&) {}
};

template <class E>
struct FieldCopy<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static constexpr bool kHoldsRefs = false;
    static bool Copy(E& dst, const E& src, bool asText) {
        if (!asText) {
            dst = src;
            return true;
        }
        // Written by its first name, read back by the first entry of that name.
        if constexpr (NamedEnum<E>) {
            for (auto [name, value] : EnumEntries(static_cast<E*>(nullptr))) {
                if (static_cast<U>(src) != value) continue;
                for (auto [other, otherValue] : EnumEntries(static_cast<E*>(nullptr)))
                    if (std::string(other) == std::string(name)) {
                        dst = static_cast<E>(otherValue);
                        return true;
                    }
            }
        }
        const auto v = static_cast<std::int64_t>(src);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return false;
        dst = static_cast<E>(static_cast<int>(v));
        return true;
    }
    static void Remap(E&, const LoadContext::Remap&) {}
};

template <class T>
struct FieldCopy<Ref<T>> {
    static constexpr bool kHoldsRefs = true;
    static bool Copy(Ref<T>& dst, const Ref<T>& src, bool) {
        dst = src;
        return true;
    }
    static void Remap(Ref<T>& v, const LoadContext::Remap& fn) {
        Object* original = v.Get();
        if (!original) return;
        Object* mapped = fn(original);
        // A counterpart is of the original's class.
        if (mapped != original) v = Ref<T>(static_cast<T*>(mapped));
    }
};

template <class T>
struct FieldCopy<std::vector<T>> {
    static constexpr bool kHoldsRefs = FieldCopy<T>::kHoldsRefs;
    static bool Copy(std::vector<T>& dst, const std::vector<T>& src, bool asText) {
        // Fresh elements filled one by one, as the reader fills them.
        dst.clear();
        dst.resize(src.size());
        for (std::size_t i = 0; i < src.size(); ++i)
            if (!FieldCopy<T>::Copy(dst[i], src[i], asText)) return false;
        return true;
    }
    static void Remap(std::vector<T>& v, const LoadContext::Remap& fn) {
        for (auto& e : v)
            FieldCopy<T>::Remap(e, fn);
    }
};

// Scene text holds scalar arguments only; an object argument is refused, an empty one
// reads back as none.
template <>
struct FieldCopy<Value> {
    static constexpr bool kHoldsRefs = true;
    static bool Copy(Value& dst, const Value& src, bool asText) {
        if (asText) {
            if (auto* r = std::get_if<Ref<GameObject>>(&src)) {
                if (r->Get()) return false;
                dst = std::monostate{};
                return true;
            }
            if (auto* f = std::get_if<float>(&src); f && !FitsFloatText(*f)) return false;
        }
        dst = src;
        return true;
    }
    static void Remap(Value& v, const LoadContext::Remap& fn) {
        if (auto* r = std::get_if<Ref<GameObject>>(&v)) FieldCopy<Ref<GameObject>>::Remap(*r, fn);
    }
};

}  // namespace engine
