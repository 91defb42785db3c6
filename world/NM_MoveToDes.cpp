/*
 * Sends the agent to the goal's starting position once, then passes its motion to the animator
 * every frame.
 */
#include "world/NM_MoveToDes.h"

#include "engine/core/GameObject.h"
#include "world/WalkAnimation.h"

namespace world {

void NM_MoveToDes::Start() {
    agent = GetComponent<engine::NavMeshAgent>();
    agent->SetDestination(goal->position());
    anim = GetComponent<engine::Animator>();
}

void NM_MoveToDes::Update() {
    WalkAnimation::Write(*agent, *anim);
}

}  // namespace world
