// The UI's selection: the one object that keys act on. A selected button shows its
// highlighted look; the arrow keys move the selection to the nearest shown, interactable
// button in their direction and Return presses it. `firstSelectedGameObject` is selected
// when the event system starts.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class World;

class EventSystem : public Behaviour {
  public:
    Ref<GameObject> firstSelectedGameObject;
    // The keys move and press the selection; a handheld build switches this off.
    bool sendNavigationEvents = true;

    // The active, enabled event system of the world, or nullptr.
    static EventSystem* current(World& world);

    // Empty once the object is destroyed or deactivated.
    GameObject* currentSelectedGameObject() const;
    // nullptr clears the selection.
    void SetSelectedGameObject(GameObject* go);

    void Start() override;
    void Update() override;
    void OnDisable() override;

    static void Describe(ClassBuilder<EventSystem>& c) {
        c.field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject);
        c.field("sendNavigationEvents", &EventSystem::sendNavigationEvents);
        c.op("SetSelectedGameObject", &EventSystem::SetSelectedGameObject);
    }

  private:
    void Move(glm::vec2 direction);
    void Highlight(bool on);
    Ref<GameObject> selected_;
};

}  // namespace engine
