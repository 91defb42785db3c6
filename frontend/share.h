// The menu's share button: sends a plain text-share intent (a subject line and the game's
// store address) through the Android bridge; the phone lets the player pick the app. Where
// the bridge reaches no phone (the desktop), the invitation also goes to the clipboard and
// `copiedNote` shows for `noteSeconds`, so the press has an answer a player can see.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/sequence/Sequence.h"

namespace frontend {

class share : public engine::Behaviour {
  public:
    static constexpr const char* kSubject = "Hi Guys Download This Game At";

    // Desktop only; may be left empty.
    engine::Ref<engine::GameObject> copiedNote;
    float noteSeconds = 2.0f;

    // A bridge error ends it where it stands: no later step runs, nothing is copied.
    void shareus();

    static void Describe(engine::ClassBuilder<share>& c) {
        c.field("copiedNote", &share::copiedNote);
        c.field("noteSeconds", &share::noteSeconds);
        c.op("shareus", &share::shareus);
    }

  private:
    engine::Sequence ShowNote();
    engine::SequenceHandle note_;
};

}  // namespace frontend
