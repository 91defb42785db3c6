// A teleporter in a level's chain: the player walking in is moved to TargetLocation
// half-way through a covering fade, the two environments swap, and the chain goes on to
// the next link while the screen clears.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/sequence/Sequence.h"
#include "mission/LevelManager.h"

namespace flow {

class Transponder : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> TargetLocation;
    engine::Ref<mission::LevelManager> LM;
    engine::Ref<engine::GameObject> OldEnv;
    engine::Ref<engine::GameObject> NewEnv;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    engine::Sequence Transpond(engine::Ref<engine::GameObject> traveller);
    // Activates the sibling after this one and removes this object; alone, does nothing.
    void ActivateNext();
    bool teleporting() const;

    static void Describe(engine::ClassBuilder<Transponder>& c) {
        c.field("TargetLocation", &Transponder::TargetLocation);
        c.field("LM", &Transponder::LM).runtime();
        c.field("OldEnv", &Transponder::OldEnv);
        c.field("NewEnv", &Transponder::NewEnv);
        c.op("ActivateNext", &Transponder::ActivateNext);
    }

  private:
    void SwapEnvironments();

    engine::SequenceHandle teleport_;
};

}  // namespace flow
