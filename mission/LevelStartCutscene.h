// The camera mover of cutscene cameras: the level-start camera and the cameras of cutscene
// checkpoints. It moves its camera every frame while enabled and never turns it toward the
// target; only rotateAround changes the camera's orientation.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/ClassBuilder.h"
#include "mission/CutSceneType.h"

namespace mission {

class LevelStartCutscene : public engine::Behaviour {
  public:
    CutSceneType cutSceneType = CutSceneType::none;
    engine::Ref<engine::Transform> Target;
    float Speed = 1.0f;
    // lerpFwd and slerp stand still once the camera is this close to Target.
    float StopDistance = 0.0f;
    // Replaces Target with the active "Player" when the mover starts, if there is one.
    bool UsePlayerTarget = false;
    // Read by nothing; kept so that scenes which set them stay valid.
    bool UseLookAt = false;
    // On the level-start camera: whether the level-start cutscene offers the skip button.
    bool IsSkipAble = false;
    glm::vec3 offset{0.0f};

    void Start() override;
    void Update() override;

    static void Describe(engine::ClassBuilder<LevelStartCutscene>& c) {
        c.field("cutSceneType", &LevelStartCutscene::cutSceneType)
            .tooltip("set the CutScene Camera best Initial position for best Cutscene effect");
        c.field("Target", &LevelStartCutscene::Target);
        c.field("Speed", &LevelStartCutscene::Speed);
        c.field("StopDistance", &LevelStartCutscene::StopDistance);
        c.field("UsePlayerTarget", &LevelStartCutscene::UsePlayerTarget);
        c.field("UseLookAt", &LevelStartCutscene::UseLookAt);
        c.field("IsSkipAble", &LevelStartCutscene::IsSkipAble);
        c.field("offset", &LevelStartCutscene::offset);
    }
};

}  // namespace mission
