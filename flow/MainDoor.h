// A house door that opens for anything that comes into its trigger and closes 3 seconds
// after something leaves it. The door's state is its animator integer "MainDoor".
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/sequence/Sequence.h"

namespace flow {

class MainDoor : public engine::Behaviour {
  public:
    engine::Ref<engine::Animator> MainDoorAnim;
    // Written into "MainDoor" on entry: which way the door swings.
    int value = 0;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // Every exit begins its own; a later entry does not cancel it.
    engine::Sequence Close();

    static void Describe(engine::ClassBuilder<MainDoor>& c) {
        c.field("MainDoorAnim", &MainDoor::MainDoorAnim).runtime();
        c.field("value", &MainDoor::value);
    }
};

}  // namespace flow
