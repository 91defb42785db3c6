#include "flow/FlowClasses.h"

#include "engine/reflect/Registry.h"
#include "flow/GameManager.h"

namespace flow {

void RegisterFlowClasses(engine::Registry& registry) {
    registry.Add<GameManager>("flow::GameManager");
}

}  // namespace flow
