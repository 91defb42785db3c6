// One quiz question with its answers, as a question list or the math generator makes it.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/reflect/RecordBuilder.h"
#include "engine/ui/Sprite.h"
#include "quiz/Answer.h"

namespace quiz {

struct Question {
    std::string question;
    engine::Sprite image;
    engine::AudioClip sound;
    std::vector<Answer> answers;
    // Shown after the question is answered; the quiz waits while it shows.
    std::string followup;
    // Points for a correct answer; also orders questions from easy to hard.
    float bonus = 0.0f;
    // Seconds to answer.
    float time = 0.0f;

    friend bool operator==(const Question&, const Question&) = default;

    static void Describe(engine::RecordBuilder<Question>& r) {
        r.field("question", &Question::question);
        r.field("image", &Question::image);
        r.field("sound", &Question::sound);
        r.field("answers", &Question::answers);
        r.field("followup", &Question::followup);
        r.field("bonus", &Question::bonus);
        r.field("time", &Question::time);
    }
};

}  // namespace quiz
