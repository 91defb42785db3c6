#include "engine/EngineClasses.h"

#include "engine/core/Transform.h"
#include "engine/debug/DebugLog.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Button.h"

namespace engine {

void RegisterEngineClasses(Registry& registry) {
    registry.Add<Transform>("engine::Transform");
    registry.Add<Button>("engine::Button");
    registry.Add<DebugLog>("engine::DebugLog");
}

}  // namespace engine
