// One screen ratio the aspect fitter knows, with the layout to use at it.
#pragma once

#include <glm/glm.hpp>

#include "engine/reflect/RecordBuilder.h"

namespace hiddenobject {

struct CustomAspects {
    // Width and height of the ratio (16, 9), not pixels.
    glm::vec2 aspect{16.0f, 9.0f};
    // Half the visible height of the parallel camera, in scene units.
    float cameraSize = 5.0f;
    glm::vec2 backgroundScale{3.5f, 2.0f};
    glm::vec2 topBarPosition{0.0f, 4.0f};

    static void Describe(engine::RecordBuilder<CustomAspects>& r) {
        r.field("aspect", &CustomAspects::aspect);
        r.field("cameraSize", &CustomAspects::cameraSize);
        r.field("backgroundScale", &CustomAspects::backgroundScale);
        r.field("topBarPosition", &CustomAspects::topBarPosition);
    }
};

}  // namespace hiddenobject
