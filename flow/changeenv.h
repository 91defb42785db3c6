// An environment switch: half a second after the player (on foot or in the car) comes
// into its trigger, env1 goes and env2 appears.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"

namespace flow {

class changeenv : public engine::Behaviour {
  public:
    // Read by nothing; kept so that scenes which set it stay valid.
    std::string tagname;
    engine::Ref<engine::GameObject> env1;
    engine::Ref<engine::GameObject> env2;

    void OnTriggerEnter(engine::Collider& other) override;
    void st();

    static void Describe(engine::ClassBuilder<changeenv>& c) {
        c.field("tagname", &changeenv::tagname);
        c.field("env1", &changeenv::env1);
        c.field("env2", &changeenv::env2);
        c.op("st", &changeenv::st);
    }
};

}  // namespace flow
