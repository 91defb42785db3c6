#include "flow/FlowClasses.h"

#include "engine/reflect/Registry.h"
#include "flow/ArrowPointer.h"
#include "flow/GameManager.h"
#include "flow/GarageDoorController.h"
#include "flow/Lvl3scr.h"
#include "flow/MainDoor.h"
#include "flow/ObjectiveComplete.h"
#include "flow/RaceDestination.h"
#include "flow/SimpleCheckpoint.h"
#include "flow/Transponder.h"
#include "flow/changeenv.h"

namespace flow {

void RegisterFlowClasses(engine::Registry& registry) {
    registry.Add<GameManager>("flow::GameManager");
    registry.Add<ArrowPointer>("flow::ArrowPointer");
    registry.Add<GarageDoorController>("flow::GarageDoorController");
    registry.Add<MainDoor>("flow::MainDoor");
    registry.Add<Transponder>("flow::Transponder");
    registry.Add<RaceDestination>("flow::RaceDestination");
    registry.Add<changeenv>("flow::changeenv");
    registry.Add<SimpleCheckpoint>("flow::SimpleCheckpoint");
    registry.Add<ObjectiveComplete>("flow::ObjectiveComplete");
    registry.Add<Lvl3scr>("flow::Lvl3scr");
}

}  // namespace flow
