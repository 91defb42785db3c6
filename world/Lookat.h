// A prop that removes itself from the scene a set number of seconds of game time after
// the scene starts.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"

namespace world {

class Lookat : public engine::Behaviour {
  public:
    // Read by nothing; kept so that scenes which set it stay valid.
    engine::Ref<engine::GameObject> head;
    int destroytime = 0;

    void Start() override;
    // Removes this object, with everything on it.
    void dest();

    static void Describe(engine::ClassBuilder<Lookat>& c) {
        c.field("head", &Lookat::head);
        c.field("destroytime", &Lookat::destroytime);
        c.op("dest", &Lookat::dest);
    }
};

}  // namespace world
