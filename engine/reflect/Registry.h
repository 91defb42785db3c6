// Every component class the game knows, by scene name and by C++ type. Each subsystem
// adds its classes with its own Register(Registry&).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/reflect/ClassBuilder.h"

namespace engine {

// Satisfied when T::Describe accepts a ClassBuilder<T>; other classes can still be added, just
// without a description.
template <class T>
concept Describable = requires(ClassBuilder<T>& b) {
    T::Describe(b);
};

class Registry {
  public:
    // Builds the whole description before Insert, which throws std::logic_error if the name is
    // taken.
    template <class T>
    ClassInfo& Add(std::string name) {
        auto info = std::make_unique<ClassInfo>();
        info->name = std::move(name);
        info->type = typeid(T);
        info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        // Casts to T before dropping the type, since a T may start at a different address than its
        // Component base. Field functions need the pointer to T itself.
        info->self = [](Component* c) -> void* { return static_cast<T*>(c); };
        info->hooks = HooksOf<T>();
        info->isBehaviour = std::is_base_of_v<Behaviour, T>;
        if constexpr (Describable<T>) {
            ClassBuilder<T> b(*info);
            T::Describe(b);
        }
        // Must follow Describe, which fills the fields. Every pair is compared, so a, b, a clears
        // the flag.
        for (auto it = info->fields.begin(); it != info->fields.end(); ++it)
            for (auto next = it + 1; next != info->fields.end(); ++next)
                if (next->name == it->name) info->fieldNamesUnique = false;
        return Insert(std::move(info));
    }

    const ClassInfo* Find(const std::string& name) const;
    const ClassInfo* Find(std::type_index type) const;
    // Sorted by name, for tools.
    std::vector<const ClassInfo*> All() const;

  private:
    ClassInfo& Insert(std::unique_ptr<ClassInfo> info);
    std::map<std::string, std::unique_ptr<ClassInfo>> byName_;
    // Non-owning pointers to the descriptions held by byName_.
    std::unordered_map<std::type_index, ClassInfo*> byType_;
};

}  // namespace engine
