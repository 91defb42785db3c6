// Two members described under one name: the scene text keeps one value for both.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/ClassBuilder.h"

namespace scene_test {

class Twice : public engine::Component {
  public:
    int first = 0;
    int second = 0;

    static void Describe(engine::ClassBuilder<Twice>& c) {
        c.field("value", &Twice::first);
        c.field("value", &Twice::second);
    }
};

}  // namespace scene_test
