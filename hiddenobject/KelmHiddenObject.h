// On every object template of the search and so on every copy and icon made from it:
// names the object for the find text, plays its intro, hint, find and icon clips, keeps a
// new copy invisible for its delay, and reports a touched target copy to the controller.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace hiddenobject {

class KelmHiddenObject : public engine::Behaviour {
  public:
    std::string objectName{"Object"};
    std::string nameArticle{"An"};
    std::string namePlural{"Objects"};
    // Degrees about z when the object serves as an icon.
    float iconRotation = 0.0f;
    // On for the copies the player must find.
    bool isHidden = false;
    // Seconds the copy stays invisible before its intro.
    float animationDelay = 0.0f;
    std::string animationIntro;
    std::string animationHint;
    std::string animationFind;
    std::string animationIcon;

    void Start() override;
    void OnMouseDown() override;
    void ObjectIntro();
    void ObjectHint();
    void ObjectFind();
    void ObjectIcon();
    void SetIconRotation();
    void Hidden(bool hiddenValue);

    // Reported and on its way out: further touches are not finds.
    bool found() const { return found_; }

    static void Describe(engine::ClassBuilder<KelmHiddenObject>& c) {
        c.field("objectName", &KelmHiddenObject::objectName);
        c.field("nameArticle", &KelmHiddenObject::nameArticle);
        c.field("namePlural", &KelmHiddenObject::namePlural);
        c.field("iconRotation", &KelmHiddenObject::iconRotation);
        c.field("isHidden", &KelmHiddenObject::isHidden);
        c.field("animationDelay", &KelmHiddenObject::animationDelay);
        c.field("animationIntro", &KelmHiddenObject::animationIntro);
        c.field("animationHint", &KelmHiddenObject::animationHint);
        c.field("animationFind", &KelmHiddenObject::animationFind);
        c.field("animationIcon", &KelmHiddenObject::animationIcon);
        c.op("ObjectIntro", &KelmHiddenObject::ObjectIntro);
        c.op("ObjectHint", &KelmHiddenObject::ObjectHint);
        c.op("ObjectFind", &KelmHiddenObject::ObjectFind);
        c.op("ObjectIcon", &KelmHiddenObject::ObjectIcon);
        c.op("SetIconRotation", &KelmHiddenObject::SetIconRotation);
        c.op("Hidden", &KelmHiddenObject::Hidden);
    }

  private:
    engine::Sequence DelayAnimation();
    engine::Sequence Found();
    void PlayIfAnimated(const std::string& clip);
    bool found_ = false;
};

}  // namespace hiddenobject
