/*
 * Tracks where decoding stands and gathers what must wait for the whole build. The field stack
 * supplies the position stamped on each error and deferred reference, so every push needs its pop.
 * Writing takes the other direction, turning a target into a table index or a path.
 */
#include "engine/reflect/LoadContext.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

std::string LoadError::Format() const {
    std::string out = file;
    if (!objectPath.empty()) out += ": object '" + objectPath + "'";
    if (!field.empty()) out += ", field '" + field + "'";
    return out + ": " + message;
}

void LoadContext::PushField(const std::string& name) {
    fieldStack_.push_back(name);
}

void LoadContext::PushIndex(std::size_t index) {
    fieldStack_.push_back("[" + std::to_string(index) + "]");
}

void LoadContext::PopField() {
    if (!fieldStack_.empty()) fieldStack_.pop_back();
}

// Index parts carry their own brackets and join without a dot: "rows", "[0]", "name" gives
// "rows[0].name".
std::string LoadContext::FieldPath() const {
    std::string out;
    for (const auto& part : fieldStack_) {
        if (!out.empty() && part[0] != '[') out += '.';
        out += part;
    }
    return out;
}

void LoadContext::Error(const std::string& message) {
    errors_.push_back({file_, objectPath_, FieldPath(), message});
}

// The position and enclosing lists are copied now, because the stacks will have unwound by the
// time the resolver runs.
void LoadContext::DeferReference(std::string path, Resolver resolver, const void* slot) {
    std::vector<const void*> within = lists_;
    within.push_back(slot);
    deferred_.push_back(
        {std::move(path), std::move(resolver), file_, objectPath_, FieldPath(), std::move(within)});
}

// Matching any entry of `within` means passing a list also drops references waiting in its
// elements, however deeply nested.
void LoadContext::Supersede(const void* slot) {
    std::erase_if(deferred_, [slot](const Deferred& d) {
        return std::find(d.within.begin(), d.within.end(), slot) != d.within.end();
    });
}

nlohmann::json SaveContext::Reference(Object* target, GameObject* /*owner*/) const {
    if (!target) return nullptr;
    // Each call appends, even for a repeated target: with three entries already present, this one
    // becomes {"$ref": 3}.
    if (table_) {
        table_->push_back(target);
        return nlohmann::json{{"$ref", table_->size() - 1}};
    }
    if (auto* go = dynamic_cast<GameObject*>(target)) return go->Path();
    if (auto* c = dynamic_cast<Component*>(target)) return c->gameObject().Path();
    return nullptr;
}

}  // namespace engine
