// One line of a scripted conversation: who says it, after what pause, and how.
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/RecordBuilder.h"
#include "world/BubbleStyle.h"

namespace world {

struct DialogueLine {
    // What the bubble follows: a head, a mouth or the whole character.
    engine::Ref<engine::Transform> speaker;
    // Seconds after the line before (or after the start, for the first line).
    float delay = 2.0f;
    std::string line = "Hello World!";
    BubbleStyle speechBubbleType = BubbleStyle::normal;

    static void Describe(engine::RecordBuilder<DialogueLine>& r) {
        r.field("speaker", &DialogueLine::speaker);
        r.field("delay", &DialogueLine::delay);
        r.field("line", &DialogueLine::line);
        r.field("speechBubbleType", &DialogueLine::speechBubbleType);
    }
};

}  // namespace world
