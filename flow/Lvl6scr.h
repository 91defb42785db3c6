// An outcome volume: the player walking into it wins the level (`go` true) or fails it,
// once the level has no outcome yet. Anything else that comes in, the car or a prop, is
// ignored.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"

namespace flow {

class Lvl6scr : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> gamemanager;
    bool go = false;

    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::ClassBuilder<Lvl6scr>& c) {
        c.trait("reportsTasks");
        c.field("gamemanager", &Lvl6scr::gamemanager);
        c.field("go", &Lvl6scr::go);
    }
};

}  // namespace flow
