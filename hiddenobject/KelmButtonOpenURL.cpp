/*
 * Passes the address to the platform service; an empty address or absent service ends the action
 * quietly.
 */
#include "hiddenobject/KelmButtonOpenURL.h"

#include "engine/core/World.h"
#include "engine/platform/Platform.h"

namespace hiddenobject {

void KelmButtonOpenURL::Act() {
    if (urlName.empty()) return;
    if (auto* platform = world().Service<engine::Platform>()) platform->OpenURL(urlName);
}

}  // namespace hiddenobject
