// The quiz: asks its questions one at a time with answer buttons, a clock, lives and
// scores, and ends the level through the game manager.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"
#include "quiz/Question.h"
#include "quiz/QuestionList.h"

namespace quiz {

class ZorvGameController : public engine::Behaviour {
  public:
    std::vector<Question> questions;

    void SetQuestions(std::vector<Question> list);
    // The list reader: a question list's text replaces the questions (or is appended to
    // them). A rejected list changes nothing; a list read after the quiz has ordered its
    // questions is returned but leaves the running quiz alone.
    QuestionList::ReadResult ReadQuestionList(std::string_view text, bool append);

    static void Describe(engine::ClassBuilder<ZorvGameController>& c) {
        c.field("questions", &ZorvGameController::questions);
    }
};

}  // namespace quiz
