// The single description of a component class: its scene name, fields, operations by
// name, start order and how to make one. Scene loader, messages, delayed calls, the
// validator and the schema all read it.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/reflect/FieldInfo.h"
#include "engine/reflect/OpInfo.h"

namespace engine {

class Component;

class ClassInfo {
  public:
    std::string name;  // as scene files write it: "mission::LevelManager"
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    // From a Component pointer to the object of the described class itself.
    std::function<void*(Component*)> self;
    std::deque<FieldInfo> fields;
    std::deque<OpInfo> ops;
    // Earlier orders start first (a level manager before its checkpoints).
    int executionOrder = 0;
    std::uint8_t hooks = 0;
    bool isBehaviour = false;
    // A copy through the scene text gives a shared name's last value to its first field;
    // direct copies of live objects leave such classes to the text.
    bool fieldNamesUnique = true;
    // Words a class description gives its class for tools that read scenes, such as
    // "reportsTasks" (see ClassBuilder::trait).
    std::vector<std::string> traits;

    const FieldInfo* FindField(const std::string& fieldName) const;
    const OpInfo* FindOp(const std::string& opName) const;
    bool HasTrait(const std::string& trait) const;
};

}  // namespace engine
