#include "hiddenobject/KelmGlobalMusic.h"

#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace hiddenobject {

void KelmGlobalMusic::Awake() {
    const std::vector<engine::GameObject*> found = world().FindGameObjectsWithTag(musicTag);
    if (found.size() < 2) return;
    for (engine::GameObject* music : found) {
        engine::Ref<KelmGlobalMusic> keeper = music->GetComponent<KelmGlobalMusic>();
        if (keeper->instanceTime > 0) continue;
        // Switched off first, so that its own music (later on the object) never starts
        // over the music that plays on.
        gameObject().SetActive(false);
        world().Destroy(gameObject());
        return;
    }
}

void KelmGlobalMusic::Start() {
    if (!gameObject().destroyMarked()) world().DontDestroyOnLoad(gameObject());
}

}  // namespace hiddenobject
