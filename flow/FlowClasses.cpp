/*
 * Ties the component classes of the level flow to the string names they are registered under. The
 * strings are literals and do not follow the C++ type, so renaming a class leaves its registered
 * name as it was until the text here is changed too.
 */
#include "flow/FlowClasses.h"

#include "engine/reflect/Registry.h"
#include "flow/ArrowPointer.h"
#include "flow/ControlObjectives.h"
#include "flow/ControlsShift.h"
#include "flow/CursorLockHide.h"
#include "flow/CutSceneManager.h"
#include "flow/DialogueManager.h"
#include "flow/EventCamera.h"
#include "flow/GameManager.h"
#include "flow/GarageDoorController.h"
#include "flow/Level1.h"
#include "flow/Lvl4scr.h"
#include "flow/Lvl6scr.h"
#include "flow/Lvl7scr.h"
#include "flow/MainDoor.h"
#include "flow/ObjectiveComplete.h"
#include "flow/RaceDestination.h"
#include "flow/SettingManager.h"
#include "flow/SimpleCheckpoint.h"
#include "flow/Transponder.h"
#include "flow/changeenv.h"
#include "flow/changehouse.h"
#include "flow/lvl1scr.h"

namespace flow {

void RegisterFlowClasses(engine::Registry& registry) {
    // Each string repeats the namespace and the class name with its exact case: lvl1scr starts
    // with a small letter where Lvl4scr has a capital, and Level1 is a different class from
    // lvl1scr.
    registry.Add<GameManager>("flow::GameManager");
    registry.Add<ArrowPointer>("flow::ArrowPointer");
    registry.Add<GarageDoorController>("flow::GarageDoorController");
    registry.Add<MainDoor>("flow::MainDoor");
    registry.Add<Transponder>("flow::Transponder");
    registry.Add<RaceDestination>("flow::RaceDestination");
    registry.Add<changeenv>("flow::changeenv");
    registry.Add<SimpleCheckpoint>("flow::SimpleCheckpoint");
    registry.Add<ObjectiveComplete>("flow::ObjectiveComplete");
    registry.Add<Lvl7scr>("flow::Lvl7scr");
    registry.Add<Lvl4scr>("flow::Lvl4scr");
    registry.Add<Lvl6scr>("flow::Lvl6scr");
    registry.Add<changehouse>("flow::changehouse");
    registry.Add<lvl1scr>("flow::lvl1scr");
    registry.Add<EventCamera>("flow::EventCamera");
    registry.Add<ControlObjectives>("flow::ControlObjectives");
    registry.Add<ControlsShift>("flow::ControlsShift");
    registry.Add<Level1>("flow::Level1");
    registry.Add<CursorLockHide>("flow::CursorLockHide");
    // The two markers have no behaviour of their own, but scenes place them, so they need an entry
    // like the rest.
    registry.Add<CutSceneManager>("flow::CutSceneManager");
    registry.Add<DialogueManager>("flow::DialogueManager");
    registry.Add<SettingManager>("flow::SettingManager");
}

}  // namespace flow
