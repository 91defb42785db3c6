// Hides the mouse cursor when the scene starts and holds it locked every frame. Registered
// for scenes that want it but placed in none of the game's: on the desktop a locked,
// hidden cursor would leave the window's buttons out of the mouse's reach.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace flow {

class CursorLockHide : public engine::Behaviour {
  public:
    void Start() override;
    void Update() override;

    static void Describe(engine::ClassBuilder<CursorLockHide>&) {}
};

}  // namespace flow
