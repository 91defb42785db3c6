// Flag day: the flag's animator is switched on when the level starts, and the level is
// won 12 seconds later, whatever the player does meanwhile, unless it has already ended.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"

namespace flow {

class Lvl4scr : public engine::Behaviour {
  public:
    static constexpr float kWinAfter = 12.0f;

    engine::Ref<engine::GameObject> gamemanager;
    engine::Ref<engine::GameObject> flaganimator;

    void Start() override;
    void win();

    static void Describe(engine::ClassBuilder<Lvl4scr>& c) {
        c.trait("reportsTasks");
        c.field("gamemanager", &Lvl4scr::gamemanager);
        c.field("flaganimator", &Lvl4scr::flaganimator);
        c.op("win", &Lvl4scr::win);
    }
};

}  // namespace flow
