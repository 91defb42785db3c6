// The level-selection screen (scene "levelselecion") and the one owner of the stored
// progress: "openlevel", the highest unlocked level, and "key", the selected level, both
// counted from 1. Levels unlock one by one and progress never goes down.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/Sprite.h"

namespace engine {
class KeyValueStore;
class World;
}  // namespace engine

namespace frontend {

class levelmanager : public engine::Behaviour {
  public:
    int level = 1;
    // The icon of level i + 1 at index i.
    std::vector<engine::Sprite> levelIcons;
    // Child i is the button of level i + 1.
    engine::Ref<engine::GameObject> container;
    engine::Sprite lockImage;

    void Start() override;
    void Update() override;

    // A locked level cannot be chosen: nothing is stored and the screen stays; its button
    // shakes and clicks (LockedLevelFeedback).
    void setupLevel(int n);

    static void setLevel(engine::World& world, int n);
    // Raises "openlevel" to n; never lowers it.
    static void UpdateLevel(engine::World& world, int n);
    // The stored "key"; 0 when absent.
    static int GetLevel(engine::World& world);

    static void Describe(engine::ClassBuilder<levelmanager>& c) {
        c.field("level", &levelmanager::level).runtime();
        c.field("levelIcons", &levelmanager::levelIcons);
        c.field("container", &levelmanager::container);
        c.field("lockImage", &levelmanager::lockImage);
        c.op("setupLevel", &levelmanager::setupLevel);
    }

  private:
    static engine::KeyValueStore& Store(engine::World& world);
};

}  // namespace frontend
