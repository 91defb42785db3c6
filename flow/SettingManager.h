// A marker component that scenes place on a level's object. Holds no state: the settings live in
// the key-value store.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace flow {

class SettingManager : public engine::Behaviour {
  public:
    static void Describe(engine::ClassBuilder<SettingManager>&) {}
};

}  // namespace flow
