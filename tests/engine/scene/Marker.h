// A described component that is not a behaviour: it has no "enabled" switch.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ClassBuilder.h"

namespace scene_test {

class Marker : public engine::Component {
  public:
    std::string note;

    static void Describe(engine::ClassBuilder<Marker>& c) { c.field("note", &Marker::note); }
};

}  // namespace scene_test
