// A touchable button of the search scene that opens a web page in the device's browser
// after a short wait.
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "hiddenobject/KelmButton.h"

namespace hiddenobject {

class KelmButtonOpenURL : public KelmButton {
  public:
    // The publisher's page of the game's store: more games like this one.
    static constexpr const char* kPublisherPage = "market://search?q=pub:Homeday";

    std::string urlName{kPublisherPage};
    float delay = 0.5f;

    static void Describe(engine::ClassBuilder<KelmButtonOpenURL>& c) {
        c.field("thisTransform", &KelmButtonOpenURL::thisTransform);
        c.field("urlName", &KelmButtonOpenURL::urlName);
        c.field("delay", &KelmButtonOpenURL::delay);
        c.field("soundClick", &KelmButtonOpenURL::soundClick);
        c.field("soundSource", &KelmButtonOpenURL::soundSource);
        c.field("clickEffect", &KelmButtonOpenURL::clickEffect);
        c.op("ClickEffect", &KelmButtonOpenURL::ClickEffect);
        c.op("Press", &KelmButtonOpenURL::Press);
    }

  protected:
    float ActionDelay() const override { return delay; }
    void Act() override;
};

}  // namespace hiddenobject
