// A touchable button of the search scene that loads a scene by name after a short wait
// (the menu, or the search again).
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "hiddenobject/KelmButton.h"

namespace hiddenobject {

class KelmbuttonLoadLevel : public KelmButton {
  public:
    std::string levelName;
    float delay = 0.5f;

    static void Describe(engine::ClassBuilder<KelmbuttonLoadLevel>& c) {
        c.field("thisTransform", &KelmbuttonLoadLevel::thisTransform);
        c.field("levelName", &KelmbuttonLoadLevel::levelName);
        c.field("delay", &KelmbuttonLoadLevel::delay);
        c.field("soundClick", &KelmbuttonLoadLevel::soundClick);
        c.field("soundSource", &KelmbuttonLoadLevel::soundSource);
        c.field("clickEffect", &KelmbuttonLoadLevel::clickEffect);
        c.op("ClickEffect", &KelmbuttonLoadLevel::ClickEffect);
        c.op("Press", &KelmbuttonLoadLevel::Press);
    }

  protected:
    float ActionDelay() const override { return delay; }
    void Act() override;
};

}  // namespace hiddenobject
