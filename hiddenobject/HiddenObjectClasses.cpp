/*
 * Enters the concrete component classes of the search scene in the registry the caller passes,
 * each under a string spelled exactly like its qualified C++ name. KelmButton is left out because
 * its pure virtual methods make it abstract; its fields reach the registry through the derived
 * buttons, whose Describe lists them again. CustomAspects is a record inside KelmAspectRatios, not
 * a component, so it has no entry either.
 */
#include "hiddenobject/HiddenObjectClasses.h"

#include "engine/reflect/Registry.h"
#include "hiddenobject/CustomAspects.h"
#include "hiddenobject/KelmAnimateColors.h"
#include "hiddenobject/KelmAspectRatios.h"
#include "hiddenobject/KelmButtonFunction.h"
#include "hiddenobject/KelmButtonOpenURL.h"
#include "hiddenobject/KelmGameController.h"
#include "hiddenobject/KelmGlobalMusic.h"
#include "hiddenobject/KelmHiddenObject.h"
#include "hiddenobject/KelmShakeTarget.h"
#include "hiddenobject/KelmTextObjects.h"
#include "hiddenobject/KelmbuttonLoadLevel.h"
#include "hiddenobject/KelmtoggleSound.h"

namespace hiddenobject {

void RegisterHiddenObjectClasses(engine::Registry& registry) {
    registry.Add<KelmGameController>("hiddenobject::KelmGameController");
    registry.Add<KelmHiddenObject>("hiddenobject::KelmHiddenObject");
    registry.Add<KelmShakeTarget>("hiddenobject::KelmShakeTarget");
    registry.Add<KelmButtonFunction>("hiddenobject::KelmButtonFunction");
    // The lower-case "b" belongs to the class name, and the string repeats it.
    registry.Add<KelmbuttonLoadLevel>("hiddenobject::KelmbuttonLoadLevel");
    registry.Add<KelmButtonOpenURL>("hiddenobject::KelmButtonOpenURL");
    registry.Add<KelmtoggleSound>("hiddenobject::KelmtoggleSound");
    registry.Add<KelmTextObjects>("hiddenobject::KelmTextObjects");
    registry.Add<KelmGlobalMusic>("hiddenobject::KelmGlobalMusic");
    registry.Add<KelmAspectRatios>("hiddenobject::KelmAspectRatios");
    registry.Add<KelmAnimateColors>("hiddenobject::KelmAnimateColors");
}

}  // namespace hiddenobject
