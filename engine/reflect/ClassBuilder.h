// Describes a component class by member pointer:
//   static void Describe(engine::ClassBuilder<ObjectiveManager>& c) {
//       c.field("objectives", &ObjectiveManager::objectives).heading("Objective");
//       c.op("getObjectivesCount", &ObjectiveManager::getObjectivesCount);
//   }
#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/Behaviour.h"
#include "engine/core/Hooks.h"
#include "engine/reflect/ClassInfo.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/reflect/FieldCopy.h"

namespace engine {

template <class A>
struct ArgTraits;
template <>
struct ArgTraits<void> {
    static constexpr ArgType kType = ArgType::None;
};
template <>
struct ArgTraits<bool> {
    static constexpr ArgType kType = ArgType::Bool;
    static bool From(const Value& v) {
        if (auto* b = std::get_if<bool>(&v)) return *b;
        throw std::invalid_argument("expected a bool argument, got " + ValueToString(v));
    }
};
template <>
struct ArgTraits<int> {
    static constexpr ArgType kType = ArgType::Int;
    static int From(const Value& v) {
        if (auto* i = std::get_if<int>(&v)) return *i;
        throw std::invalid_argument("expected an int argument, got " + ValueToString(v));
    }
};
template <>
struct ArgTraits<float> {
    static constexpr ArgType kType = ArgType::Float;
    static float From(const Value& v) {
        if (auto* f = std::get_if<float>(&v)) return *f;
        if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
        throw std::invalid_argument("expected a float argument, got " + ValueToString(v));
    }
};
template <>
struct ArgTraits<std::string> {
    static constexpr ArgType kType = ArgType::String;
    static std::string From(const Value& v) {
        if (auto* s = std::get_if<std::string>(&v)) return *s;
        throw std::invalid_argument("expected a string argument, got " + ValueToString(v));
    }
};
template <>
struct ArgTraits<GameObject*> {
    static constexpr ArgType kType = ArgType::Object;
    static GameObject* From(const Value& v) {
        if (auto* g = std::get_if<Ref<GameObject>>(&v)) return g->Get();
        throw std::invalid_argument("expected an object argument, got " + ValueToString(v));
    }
};
template <class E>
requires std::is_enum_v<E>
struct ArgTraits<E> {
    static constexpr ArgType kType = ArgType::Int;
    static E From(const Value& v) { return static_cast<E>(ArgTraits<int>::From(v)); }
};

template <class T>
class ClassBuilder {
  public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class M, class C>
    requires std::is_base_of_v<C, T> FieldBuilder<T> field(std::string name, M C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<M>::TypeName();
        f.decode = [member](void* self, const json& j, LoadContext& ctx) {
            FieldCodec<M>::Decode(j, static_cast<T*>(self)->*member, ctx);
        };
        f.encode = [member](const void* self, SaveContext& ctx) {
            return FieldCodec<M>::Encode(static_cast<const T*>(self)->*member, ctx);
        };
        f.schema = [] { return FieldCodec<M>::Schema(); };
        f.copy = [member](void* dst, const void* src, bool asText) {
            return FieldCopy<M>::Copy(static_cast<T*>(dst)->*member,
                                      static_cast<const T*>(src)->*member, asText);
        };
        if constexpr (FieldCopy<M>::kHoldsRefs)
            f.remap = [member](void* self, const LoadContext::Remap& fn) {
                FieldCopy<M>::Remap(static_cast<T*>(self)->*member, fn);
            };
        info_.fields.push_back(std::move(f));
        return FieldBuilder<T>(info_.fields.back());
    }

    template <class R, class C>
    ClassBuilder& op(std::string name, R (C::*fn)()) {
        return AddOp<void>(std::move(name), [fn](T& t, const Value&) { (t.*fn)(); });
    }
    template <class R, class C>
    ClassBuilder& op(std::string name, R (C::*fn)() const) {
        return AddOp<void>(std::move(name), [fn](T& t, const Value&) { (t.*fn)(); });
    }
    template <class R, class C, class A>
    ClassBuilder& op(std::string name, R (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        return AddOp<Arg>(std::move(name),
                          [fn](T& t, const Value& v) { (t.*fn)(ArgTraits<Arg>::From(v)); });
    }
    template <class R, class C, class A>
    ClassBuilder& op(std::string name, R (C::*fn)(A) const) {
        using Arg = std::remove_cvref_t<A>;
        return AddOp<Arg>(std::move(name),
                          [fn](T& t, const Value& v) { (t.*fn)(ArgTraits<Arg>::From(v)); });
    }

    ClassBuilder& executionOrder(int order) {
        info_.executionOrder = order;
        return *this;
    }
    // A word tools read off the class, such as "reportsTasks"; the game itself ignores it.
    ClassBuilder& trait(std::string word) {
        info_.traits.push_back(std::move(word));
        return *this;
    }

  private:
    template <class Arg, class Fn>
    ClassBuilder& AddOp(std::string name, Fn fn) {
        OpInfo o;
        o.name = std::move(name);
        o.arg = ArgTraits<Arg>::kType;
        o.call = [fn](Component& c, const Value& v) {
            if constexpr (std::is_same_v<Arg, void>) {
                if (!std::holds_alternative<std::monostate>(v))
                    throw std::invalid_argument("takes no argument, got " + ValueToString(v));
            }
            fn(static_cast<T&>(c), v);
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

    ClassInfo& info_;
};

}  // namespace engine
