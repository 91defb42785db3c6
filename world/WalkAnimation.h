// The walkers' animation floats: "x" is the agent's velocity along the world x axis and
// "y" along the world's vertical axis (near 0 on flat ground), read afresh for each.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"

namespace world {

class WalkAnimation {
  public:
    static void Write(const engine::NavMeshAgent& agent, engine::Animator& anim) {
        anim.SetFloat("x", agent.velocity().x);
        anim.SetFloat("y", agent.velocity().y);
    }
};

}  // namespace world
