#include "world/WorldClasses.h"

#include "engine/reflect/Registry.h"
#include "world/Lookat.h"
#include "world/PlayerController.h"
#include "world/ScriptedDialogueBehaviour.h"
#include "world/carstop.h"

namespace world {

void RegisterWorldClasses(engine::Registry& registry) {
    registry.Add<ScriptedDialogueBehaviour>("world::ScriptedDialogueBehaviour");
    registry.Add<carstop>("world::carstop");
    registry.Add<Lookat>("world::Lookat");
    registry.Add<PlayerController>("world::PlayerController");
}

}  // namespace world
