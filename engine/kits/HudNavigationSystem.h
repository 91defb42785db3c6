// The HUD navigation kit: screen markers for points of interest, placed with a camera
// and the player's reference transform.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Camera.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class HudNavigationSystem : public Behaviour {
  public:
    Ref<Camera> PlayerCamera;
    Ref<Transform> PlayerController;

    void ChangePlayerCamera(Camera* camera) { PlayerCamera = camera; }
    void ChangePlayerController(Transform* t) { PlayerController = t; }

    static void Describe(ClassBuilder<HudNavigationSystem>& c) {
        c.field("PlayerCamera", &HudNavigationSystem::PlayerCamera);
        c.field("PlayerController", &HudNavigationSystem::PlayerController);
    }
};

}  // namespace engine
