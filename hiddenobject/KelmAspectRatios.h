// On the camera of the search scene: once before the first frame, fits the camera's zoom,
// the background's size and the top bar's place to the screen's shape, from a table of
// known ratios compared to two decimals. Every matching entry applies, so the last wins.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Camera.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "hiddenobject/CustomAspects.h"

namespace hiddenobject {

class KelmAspectRatios : public engine::Behaviour {
  public:
    engine::Ref<engine::Camera> cameraObject;
    engine::Ref<engine::GameObject> backgroundObject;
    engine::Ref<engine::GameObject> topBarObject;
    std::vector<CustomAspects> customAspect;

    void Start() override;
    // The table applied to a screen of this width / height.
    void Fit(float screenAspect);
    // A ratio as the table compares it: times 100, rounded half to even, over 100.
    static float TwoDecimals(float ratio);

    static void Describe(engine::ClassBuilder<KelmAspectRatios>& c) {
        c.field("cameraObject", &KelmAspectRatios::cameraObject);
        c.field("backgroundObject", &KelmAspectRatios::backgroundObject);
        c.field("topBarObject", &KelmAspectRatios::topBarObject);
        c.field("customAspect", &KelmAspectRatios::customAspect);
    }
};

}  // namespace hiddenobject
