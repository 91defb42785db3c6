// A conversation in speech bubbles: when its object first becomes active it shows its
// lines one after another, each its own delay after the one before, over the speakers'
// heads through the scene's speech-bubble kit. Removing or deactivating the object ends
// it; bubbles already shown live out their own lifetime.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/sequence/Sequence.h"
#include "world/DialogueLine.h"

namespace world {

class ScriptedDialogueBehaviour : public engine::Behaviour {
  public:
    std::vector<DialogueLine> script;
    // After the last line, start again with the first.
    bool doRestartAtEnd = true;
    // Seconds every bubble of this conversation stays.
    float bubbleTimeToLive = 3.0f;

    void Start() override;
    engine::Sequence FollowScript();

    static void Describe(engine::ClassBuilder<ScriptedDialogueBehaviour>& c) {
        c.field("script", &ScriptedDialogueBehaviour::script);
        c.field("doRestartAtEnd", &ScriptedDialogueBehaviour::doRestartAtEnd);
        c.field("bubbleTimeToLive", &ScriptedDialogueBehaviour::bubbleTimeToLive);
    }
};

}  // namespace world
