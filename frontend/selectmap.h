// The town map (portrait scene "select_map") that a checkpoint may load: the places of the
// days, and a way back to the level selection.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace frontend {

class selectmap : public engine::Behaviour {
  public:
    // The map is drawn upright: the phone turns to portrait.
    void Start() override;
    void back();

    static void Describe(engine::ClassBuilder<selectmap>& c) { c.op("back", &selectmap::back); }
};

}  // namespace frontend
