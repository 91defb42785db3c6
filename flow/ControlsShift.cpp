/*
 * Switches the whole object that holds SitIn on or off, not just the button component.
 */
#include "flow/ControlsShift.h"

#include "engine/core/GameObject.h"

namespace flow {

void ControlsShift::ShowButton() {
    SitIn->gameObject().SetActive(true);
}

void ControlsShift::HideButton() {
    SitIn->gameObject().SetActive(false);
}

}  // namespace flow
