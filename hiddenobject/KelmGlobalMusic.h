// Keeps the background music playing across scene loads: the first music object lives on,
// and one that comes with a later scene, while another already plays, removes itself.
// Listed before the object's audio source, it keeps that source from starting at all.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace hiddenobject {

class KelmGlobalMusic : public engine::Behaviour {
  public:
    std::string musicTag{"Music"};
    // Read when music objects meet; 0 or less: this one gives way to one already playing.
    float instanceTime = 0.0f;

    void Awake() override;
    void Start() override;

    static void Describe(engine::ClassBuilder<KelmGlobalMusic>& c) {
        c.field("musicTag", &KelmGlobalMusic::musicTag);
        c.field("instanceTime", &KelmGlobalMusic::instanceTime);
    }
};

}  // namespace hiddenobject
