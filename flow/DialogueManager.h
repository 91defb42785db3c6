// A marker component that scenes place on a level's object. Holds no state: conversations run on
// their own dialogue components.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace flow {

class DialogueManager : public engine::Behaviour {
  public:
    static void Describe(engine::ClassBuilder<DialogueManager>&) {}
};

}  // namespace flow
