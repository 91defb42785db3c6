/*
 * Sends its message only when both a name and a target are set.
 */
#include "hiddenobject/KelmButtonFunction.h"

#include "engine/core/World.h"

namespace hiddenobject {

void KelmButtonFunction::Act() {
    if (!functionName.empty() && functionTarget) world().SendMessage(*functionTarget, functionName);
}

}  // namespace hiddenobject
