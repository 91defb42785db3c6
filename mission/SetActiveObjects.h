// One entry of a SetActive checkpoint's list: an object and the state to switch it to.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/RecordBuilder.h"

namespace mission {

struct SetActiveObjects {
    engine::Ref<engine::GameObject> gameObject;
    bool state = false;

    static void Describe(engine::RecordBuilder<SetActiveObjects>& r) {
        r.field("gameObject", &SetActiveObjects::gameObject);
        r.field("state", &SetActiveObjects::state);
    }
};

}  // namespace mission
