// A character that walks from point to point of a list, pausing 4 s before every leg (the
// first one too), in list order or at random, and keeps its walk animation's "x" and "y"
// floats in step with its agent's velocity.
#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/sequence/Sequence.h"

namespace world {

class NM_Patrol : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::Transform>> points;
    // The next point in list order.
    int destPoint = 0;
    engine::Ref<engine::NavMeshAgent> agent;
    // Advance destPoint after every leg, wrapping to the first point (the patrol loops).
    bool MoveToStart = false;
    // Each leg goes to a point drawn at random, never the last of the list.
    bool isRandom = false;
    engine::Ref<engine::Animator> anim;
    // True while the pause before a leg runs.
    bool go = false;

    void Start() override;
    void Update() override;
    engine::Sequence GotoNextPoint();

    static void Describe(engine::ClassBuilder<NM_Patrol>& c) {
        c.field("points", &NM_Patrol::points);
        c.field("destPoint", &NM_Patrol::destPoint).runtime();
        c.field("agent", &NM_Patrol::agent).runtime();
        c.field("MoveToStart", &NM_Patrol::MoveToStart);
        c.field("isRandom", &NM_Patrol::isRandom);
        c.field("anim", &NM_Patrol::anim).runtime();
        c.field("go", &NM_Patrol::go).runtime();
    }
};

}  // namespace world
