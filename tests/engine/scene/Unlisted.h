// A component class no registry knows: copies leave it out.
#pragma once

#include "engine/core/Component.h"

namespace scene_test {

class Unlisted : public engine::Component {
  public:
    int value = 0;
};

}  // namespace scene_test
