// A touchable button of the search scene that sends a message by name to an object after
// a wait: how the scene starts the clock, opens the options and reports a wrong touch.
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "hiddenobject/KelmButton.h"

namespace hiddenobject {

class KelmButtonFunction : public KelmButton {
  public:
    engine::Ref<engine::GameObject> functionTarget;
    std::string functionName;
    float functionDelay = 0.0f;

    static void Describe(engine::ClassBuilder<KelmButtonFunction>& c) {
        c.field("thisTransform", &KelmButtonFunction::thisTransform);
        c.field("functionTarget", &KelmButtonFunction::functionTarget);
        c.field("functionName", &KelmButtonFunction::functionName);
        c.field("functionDelay", &KelmButtonFunction::functionDelay);
        c.field("soundClick", &KelmButtonFunction::soundClick);
        c.field("soundSource", &KelmButtonFunction::soundSource);
        c.field("clickEffect", &KelmButtonFunction::clickEffect);
        c.op("ClickEffect", &KelmButtonFunction::ClickEffect);
        c.op("Press", &KelmButtonFunction::Press);
    }

  protected:
    float ActionDelay() const override { return functionDelay; }
    void Act() override;
};

}  // namespace hiddenobject
