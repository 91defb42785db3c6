/*
 * Picks one listed object by index and hands it to SceneText, which rewrites its "Text" child and
 * shadow.
 */
#include "hiddenobject/KelmTextObjects.h"

#include "engine/core/IndexError.h"
#include "hiddenobject/SceneText.h"

namespace hiddenobject {

void KelmTextObjects::ChangeText(int textIndex, std::string changeValue) {
    engine::GameObject& holder = *engine::At(textObjects, textIndex);
    SceneText::WriteWithShadow(holder, "Text", changeValue);
}

}  // namespace hiddenobject
