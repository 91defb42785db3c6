// Lets the colour of a 3D text and/or a sprite drift through a list of colours, entry 0
// being the resting colour. The clock of the search uses it in its last seconds and holds
// it with the message "Pause".
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace hiddenobject {

class KelmAnimateColors : public engine::Behaviour {
  public:
    std::vector<glm::vec4> colorList;
    int colorIndex = 0;
    // Seconds on each entry; 0 or less keeps colorIndex where it is.
    float changeTime = 1.0f;
    float changeTimeCount = 0.0f;
    float changeSpeed = 1.0f;
    bool isPaused = false;
    bool isLooping = true;

    void Start() override;
    void Update() override;
    void SetColor();
    void Pause(bool pauseState);

    // Entry 0, or null (with one warning for the component) when the list is empty.
    const glm::vec4* RestingColor();

    static void Describe(engine::ClassBuilder<KelmAnimateColors>& c) {
        c.field("colorList", &KelmAnimateColors::colorList);
        c.field("colorIndex", &KelmAnimateColors::colorIndex);
        c.field("changeTime", &KelmAnimateColors::changeTime);
        c.field("changeTimeCount", &KelmAnimateColors::changeTimeCount);
        c.field("changeSpeed", &KelmAnimateColors::changeSpeed);
        c.field("isPaused", &KelmAnimateColors::isPaused);
        c.field("isLooping", &KelmAnimateColors::isLooping);
        c.op("SetColor", &KelmAnimateColors::SetColor);
        c.op("Pause", &KelmAnimateColors::Pause);
    }

  private:
    // An empty list or an index past it would read outside the list: said once, skipped.
    void WarnOnce(const char* what);
    void Paint(const glm::vec4& color);
    bool warned_ = false;
};

}  // namespace hiddenobject
