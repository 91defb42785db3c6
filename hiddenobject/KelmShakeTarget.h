// Shakes an object for a short time (the controller's answer to a wrong touch): each frame
// of a shake puts the object at a random offset from where it rests, the largest offset
// shrinking by `decay` every frame, and the shake always ends with the object back home.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"

namespace hiddenobject {

class KelmShakeTarget : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> thisTransform;
    glm::vec3 originPos{0.0f};
    glm::vec3 strength{0.0f};
    glm::vec3 strengthDefault{0.0f};
    // Per frame, not per second. Above 1 the offsets would grow without end: read as 1.
    float decay = 0.8f;
    float shakeTime = 1.0f;
    float shakeTimeDefault = 0.0f;
    engine::Ref<engine::GameObject> shakeTarget;
    bool isShaking = false;

    void Start() override;
    void Update() override;
    // A shake under way starts again at full strength and for the full time.
    void StartShake();

    static void Describe(engine::ClassBuilder<KelmShakeTarget>& c) {
        c.field("thisTransform", &KelmShakeTarget::thisTransform);
        c.field("originPos", &KelmShakeTarget::originPos);
        c.field("strength", &KelmShakeTarget::strength);
        c.field("strengthDefault", &KelmShakeTarget::strengthDefault);
        c.field("decay", &KelmShakeTarget::decay);
        c.field("shakeTime", &KelmShakeTarget::shakeTime);
        c.field("shakeTimeDefault", &KelmShakeTarget::shakeTimeDefault);
        c.field("shakeTarget", &KelmShakeTarget::shakeTarget);
        c.field("isShaking", &KelmShakeTarget::isShaking);
        c.op("StartShake", &KelmShakeTarget::StartShake);
    }
};

}  // namespace hiddenobject
