// Describes a component class by member pointer:
//   static void Describe(engine::ClassBuilder<ObjectiveManager>& c) {
//       c.field("objectives", &ObjectiveManager::objectives).heading("Objective");
//       c.op("getObjectivesCount", &ObjectiveManager::getObjectivesCount);
//   }
#pragma once

#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Hooks.h"
#include "engine/reflect/ClassInfo.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/reflect/FieldCopy.h"

namespace engine {

// Only declared, so a type without a specialisation has no kType and Sendable is false for it.
// Each From throws std::invalid_argument when the message value holds another type.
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
    // An int is widened, so 3 arrives as 3.0f. The int version does not accept a float in return,
    // as that would drop the fraction.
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
    // The number is cast without a check against the enum's named values.
    static E From(const Value& v) { return static_cast<E>(ArgTraits<int>::From(v)); }
};

// Writes straight into the ClassInfo it was given and keeps only a reference, so that object must
// outlive the builder. The closures it stores capture member pointers by value and do not need the
// builder afterwards.
template <class T>
class ClassBuilder {
  public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    // C may be a base of T, so inherited members can be described as well. The closures cast void*
    // straight to T*: callers must pass the address of the T object itself, not of its Component
    // base, which may lie at another address. ClassInfo::self makes that conversion.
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
        // Set only for types that can hold references; for the others there is nothing to redirect
        // in a copy.
        if constexpr (FieldCopy<M>::kHoldsRefs)
            f.remap = [member](void* self, const LoadContext::Remap& fn) {
                FieldCopy<M>::Remap(static_cast<T*>(self)->*member, fn);
            };
        info_.fields.push_back(std::move(f));
        // The reference stays good while more fields are added, because fields is a deque and
        // push_back does not move its elements. With a vector it could dangle.
        return FieldBuilder<T>(info_.fields.back());
    }

    // The lambda hides the member pointer so that AddOp handles const and non-const methods alike.
    // Parameter types lose const and reference, so a const std::string& is held as a std::string;
    // the method is handed that held value as an lvalue.
    template <class R, class C, class... A>
    ClassBuilder& op(std::string name, R (C::*fn)(A...)) {
        return AddOp<R, std::remove_cvref_t<A>...>(
            std::move(name), [fn](T& t, auto&&... a) -> R { return (t.*fn)(a...); });
    }
    // Constness is part of a member function's type, so const methods need their own overload to
    // be deduced.
    template <class R, class C, class... A>
    ClassBuilder& op(std::string name, R (C::*fn)(A...) const) {
        return AddOp<R, std::remove_cvref_t<A>...>(
            std::move(name), [fn](T& t, auto&&... a) -> R { return (t.*fn)(a...); });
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
    // Gives the operation two entries: call takes a single message Value and drops the result,
    // while invoke takes a JSON array of arguments and returns the result as JSON. Each parameter
    // type needs a FieldCodec, or ParamOf does not compile.
    template <class R, class... A, class Fn>
    ClassBuilder& AddOp(std::string name, Fn fn) {
        OpInfo o;
        o.name = std::move(name);
        o.params = {ParamOf<A>()...};
        using Result = std::remove_cvref_t<R>;
        // A result with no codec is not described here, and Invoke returns null for it.
        if constexpr (!std::is_void_v<Result> && Encodable<Result>) o.result = ParamOf<Result>();
        if constexpr (sizeof...(A) == 0) {
            o.arg = ArgType::None;
            o.call = [fn](Component& c, const Value& v) {
                if (!std::holds_alternative<std::monostate>(v))
                    throw std::invalid_argument("takes no argument, got " + ValueToString(v));
                fn(static_cast<T&>(c));
            };
        } else if constexpr (sizeof...(A) == 1 && (Sendable<A> && ...)) {
            // The pack holds exactly one type in this branch, so the fold just picks its kType.
            o.arg = (ArgTraits<A>::kType, ...);
            o.call = [fn](Component& c, const Value& v) {
                fn(static_cast<T&>(c), ArgTraits<A>::From(v)...);
            };
        } else {
            // Reached with two or more parameters, or one without ArgTraits such as glm::vec3. A
            // message is refused at run time, but invoke below still works for these operations.
            o.arg = ArgType::Unsendable;
            o.call = [](Component&, const Value&) {
                throw std::invalid_argument("takes " + std::to_string(sizeof...(A)) +
                                            " argument(s) of types no message carries");
            };
        }
        o.invoke = [fn](Component& c, const json& args, const std::vector<Object*>& objects) {
            return Invoke<R, A...>(fn, static_cast<T&>(c), args, objects);
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

    // An object parameter or result is held as a checked reference while it is read or
    // written, as a scene field holding one is.
    template <class P>
    static constexpr bool kIsObject = std::is_same_v<P, GameObject*>;
    template <class P>
    using SlotType = std::conditional_t<kIsObject<P>, Ref<GameObject>, P>;
    // Turns a slot back into what the method expects: the raw pointer for an object, the slot
    // itself by reference for the rest.
    template <class P>
    static decltype(auto) Unslot(SlotType<P>& slot) {
        if constexpr (kIsObject<P>)
            return slot.Get();
        else
            return (slot);
    }

    template <class P>
    static constexpr bool Sendable = requires {
        ArgTraits<P>::kType;
    };
    // False for types with no FieldCodec specialisation, which lets an operation return such a
    // type and still compile.
    template <class P>
    static constexpr bool Encodable = requires {
        FieldCodec<SlotType<P>>::TypeName();
    };

    template <class P>
    static ParamInfo ParamOf() {
        return ParamInfo{FieldCodec<SlotType<P>>::TypeName(),
                         [] { return FieldCodec<SlotType<P>>::Schema(); }};
    }

    // The order matters: decode all arguments, stop on errors, refuse path references, run the
    // fixups, and only then call. The method therefore never runs with some of its arguments
    // unread.
    template <class R, class... A, class Fn>
    static json Invoke(Fn& fn, T& self, const json& args, const std::vector<Object*>& objects) {
        constexpr std::size_t count = sizeof...(A);
        // An operation without parameters still needs an empty array; null is refused.
        if (!args.is_array() || args.size() != count)
            throw std::invalid_argument("takes " + std::to_string(count) + " argument(s), got " +
                                        args.dump());
        // Decoded references keep pointers into this tuple until the fixups have run, so it must
        // stay in place until then.
        std::tuple<SlotType<A>...> slots{};
        LoadContext ctx("call");
        // Having a table is what makes Ref decoding accept {"$ref": n}, with n an index into
        // objects.
        ctx.refTable = &objects;
        // The comma fold runs left to right, and the pushed index puts the argument's position
        // into its error path.
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((ctx.PushIndex(I), FieldCodec<SlotType<A>>::Decode(args[I], std::get<I>(slots), ctx),
              ctx.PopField()),
             ...);
        }
        (std::index_sequence_for<A...>{});
        if (!ctx.ok())
            throw std::invalid_argument("argument " + ctx.errors().front().field + ": " +
                                        ctx.errors().front().message);
        // A reference by path waits for a scene build that never comes here.
        if (!ctx.deferred().empty())
            throw std::invalid_argument("an object argument is passed as {\"$ref\": n}");
        // Fills the object slots. A number beyond the table, or an object of another type, becomes
        // a null reference, so the method may receive a null pointer.
        for (auto& fixup : ctx.fixups())
            fixup();
        return [&]<std::size_t... I>(std::index_sequence<I...>)->json {
            using Result = std::remove_cvref_t<R>;
            if constexpr (std::is_void_v<Result>) {
                fn(self, Unslot<A>(std::get<I>(slots))...);
                return nullptr;
            } else if constexpr (Encodable<Result>) {
                SaveContext save(nullptr);
                // An object result is held as a Ref, since FieldCodec is specialised for Ref and
                // not for raw pointers.
                const SlotType<Result> result = fn(self, Unslot<A>(std::get<I>(slots))...);
                return FieldCodec<SlotType<Result>>::Encode(result, save);
            } else {
                fn(self, Unslot<A>(std::get<I>(slots))...);
                return nullptr;
            }
        }
        (std::index_sequence_for<A...>{});
    }

    ClassInfo& info_;
};

}  // namespace engine
