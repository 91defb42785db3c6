// A character that walks once to a goal, the goal's position when it starts (a goal that
// moves later is not followed), with its walk animation's floats kept in step.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/reflect/ClassBuilder.h"

namespace world {

class NM_MoveToDes : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> goal;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> anim;

    void Start() override;
    void Update() override;

    static void Describe(engine::ClassBuilder<NM_MoveToDes>& c) {
        c.field("goal", &NM_MoveToDes::goal);
        c.field("agent", &NM_MoveToDes::agent).runtime();
        c.field("anim", &NM_MoveToDes::anim).runtime();
    }
};

}  // namespace world
