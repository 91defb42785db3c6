// The sound switch of the search scene: one touch turns the volume of its sound object
// between 1 and 0, shows the matching picture and remembers the choice in the store, so
// the next start of the game begins where the player left it.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/Sprite.h"
#include "hiddenobject/PressEffect.h"

namespace hiddenobject {

class KelmtoggleSound : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> thisTransform;
    engine::Ref<engine::GameObject> soundObject;
    std::string playerPref{"MusicVolume"};
    // 1: sound on, 0: off. A stored value outside 0..1 is read as the nearest of them.
    float currentValue = 1.0f;
    // Entry 0 is shown at volume 0, entry 1 at volume 1.
    std::vector<engine::Sprite> sprites;
    engine::AudioClip soundClick;
    engine::Ref<engine::GameObject> soundSource;
    bool clickEffect = true;

    void Awake() override;
    void OnMouseDown() override;
    void SetSound();
    void ToggleSound();
    void StartSound();
    void ClickEffect();

    static void Describe(engine::ClassBuilder<KelmtoggleSound>& c) {
        c.field("thisTransform", &KelmtoggleSound::thisTransform);
        c.field("soundObject", &KelmtoggleSound::soundObject);
        c.field("playerPref", &KelmtoggleSound::playerPref);
        c.field("currentValue", &KelmtoggleSound::currentValue);
        c.field("sprites", &KelmtoggleSound::sprites);
        c.field("soundClick", &KelmtoggleSound::soundClick);
        c.field("soundSource", &KelmtoggleSound::soundSource);
        c.field("clickEffect", &KelmtoggleSound::clickEffect);
        c.op("SetSound", &KelmtoggleSound::SetSound);
        c.op("ToggleSound", &KelmtoggleSound::ToggleSound);
        c.op("StartSound", &KelmtoggleSound::StartSound);
        c.op("ClickEffect", &KelmtoggleSound::ClickEffect);
    }

  private:
    PressEffect press_;
};

}  // namespace hiddenobject
