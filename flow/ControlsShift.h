// Shows and hides the get-in button, for scene buttons and animation events to call.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace flow {

class ControlsShift : public engine::Behaviour {
  public:
    engine::Ref<engine::Button> SitIn;
    // Kept so that scenes which set them stay valid; nothing reads them.
    engine::Ref<engine::Canvas> PersonControl;
    engine::Ref<engine::Canvas> VehicleControl;

    void ShowButton();
    void HideButton();

    static void Describe(engine::ClassBuilder<ControlsShift>& c) {
        c.field("SitIn", &ControlsShift::SitIn);
        c.field("PersonControl", &ControlsShift::PersonControl);
        c.field("VehicleControl", &ControlsShift::VehicleControl);
        c.op("ShowButton", &ControlsShift::ShowButton);
        c.op("HideButton", &ControlsShift::HideButton);
    }
};

}  // namespace flow
