/*
 * Stores class descriptions under two keys: the name map owns each one and the type map points to
 * the same object.
 */
#include "engine/reflect/Registry.h"

#include <stdexcept>

namespace engine {

ClassInfo& Registry::Insert(std::unique_ptr<ClassInfo> info) {
    if (byName_.count(info->name)) throw std::logic_error("class registered twice: " + info->name);
    // Taken before the move below empties `info`; the description itself stays at the same
    // address.
    ClassInfo& ref = *info;
    byType_[ref.type] = &ref;
    byName_[ref.name] = std::move(info);
    return ref;
}

const ClassInfo* Registry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

// A type added under several names gives the description inserted last.
const ClassInfo* Registry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> Registry::All() const {
    std::vector<const ClassInfo*> out;
    for (auto& [name, info] : byName_)
        out.push_back(info.get());
    return out;
}

}  // namespace engine
