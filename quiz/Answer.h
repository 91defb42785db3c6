// One answer of a quiz question; a question may have several correct ones.
#pragma once

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/reflect/RecordBuilder.h"
#include "engine/ui/Sprite.h"

namespace quiz {

struct Answer {
    std::string answer;
    engine::Sprite image;
    engine::AudioClip sound;
    bool isCorrect = false;

    friend bool operator==(const Answer&, const Answer&) = default;

    static void Describe(engine::RecordBuilder<Answer>& r) {
        r.field("answer", &Answer::answer);
        r.field("image", &Answer::image);
        r.field("sound", &Answer::sound);
        r.field("isCorrect", &Answer::isCorrect);
    }
};

}  // namespace quiz
