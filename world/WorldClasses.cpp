/*
 * Ties each of the subsystem's component classes to the text name it is registered under. One
 * function passes the caller's registry through a run of Add calls, so a new component needs its
 * header included above and its own call there.
 */
#include "world/WorldClasses.h"

#include "engine/reflect/Registry.h"
#include "world/Lookat.h"
#include "world/NM_MoveToDes.h"
#include "world/NM_Patrol.h"
#include "world/PlayerController.h"
#include "world/RoadNetwork.h"
#include "world/RoadNode.h"
#include "world/ScriptedDialogueBehaviour.h"
#include "world/carstop.h"
#include "world/startNavmesh.h"

namespace world {

// The type argument and the name are written separately, so renaming a class leaves its registered
// name unchanged.
void RegisterWorldClasses(engine::Registry& registry) {
    registry.Add<ScriptedDialogueBehaviour>("world::ScriptedDialogueBehaviour");
    registry.Add<carstop>("world::carstop");
    registry.Add<Lookat>("world::Lookat");
    registry.Add<PlayerController>("world::PlayerController");
    registry.Add<NM_Patrol>("world::NM_Patrol");
    registry.Add<NM_MoveToDes>("world::NM_MoveToDes");
    registry.Add<startNavmesh>("world::startNavmesh");
    registry.Add<RoadNode>("world::RoadNode");
    registry.Add<RoadNetwork>("world::RoadNetwork");
}

}  // namespace world
