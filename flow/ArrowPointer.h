// The arrow over the player's head: turns every frame to point at the active checkpoint
// (the object tagged "CP") and keeps its last direction while there is none.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace flow {

class ArrowPointer : public engine::Behaviour {
  public:
    // After the player has moved in this frame, so the arrow never lags a frame behind.
    void LateUpdate() override;

    static void Describe(engine::ClassBuilder<ArrowPointer>&) {}
};

}  // namespace flow
