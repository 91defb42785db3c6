// A marker component that scenes place on a level's object. Holds no state: the level-start
// cutscenes run on the level manager and its cameras.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace flow {

class CutSceneManager : public engine::Behaviour {
  public:
    static void Describe(engine::ClassBuilder<CutSceneManager>&) {}
};

}  // namespace flow
