// The level chooser of the gameplay scene "1": activates the root object of the selected
// level when the scene is created, before any component of the scene runs a frame.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"

namespace frontend {

class lvl : public engine::Behaviour {
  public:
    // The root object of level n at index n - 1; the scene keeps them inactive.
    std::vector<engine::Ref<engine::GameObject>> lvls;
    // Opens level `key` whatever the store holds.
    bool UseMyKey = false;
    int key = 0;

    void Awake() override;

    static void Describe(engine::ClassBuilder<lvl>& c) {
        c.field("lvls", &lvl::lvls);
        c.field("UseMyKey", &lvl::UseMyKey);
        c.field("key", &lvl::key);
    }
};

}  // namespace frontend
