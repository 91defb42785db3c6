#include "world/ScriptedDialogueBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/kits/SpeechBubbles.h"

namespace world {

namespace {
// The kit draws in its own colours; the colour is passed on for kits that tint.
constexpr glm::vec4 kLineColour{1.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

void ScriptedDialogueBehaviour::Start() {
    StartSequence(FollowScript());
}

engine::Sequence ScriptedDialogueBehaviour::FollowScript() {
    std::size_t index = 0;
    while (index < script.size()) {
        co_await engine::Seconds(script[index].delay);
        // The object is being removed (its checkpoint is done with it): no further line.
        if (gameObject().destroyMarked() || index >= script.size()) co_return;
        const DialogueLine& l = script[index];
        // A speaker removed meanwhile has nobody to say the line over.
        if (!l.speaker) co_return;
        engine::Ref<engine::SpeechBubbles> bubbles = world().Service<engine::SpeechBubbles>();
        bubbles->AddSpeechBubble(l.speaker.Get(), l.line, static_cast<int>(l.speechBubbleType),
                                 bubbleTimeToLive, kLineColour, glm::vec3(0.0f));
        ++index;
        if (doRestartAtEnd && index == script.size()) index = 0;
    }
}

}  // namespace world
