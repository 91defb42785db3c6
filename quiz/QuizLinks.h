// The question lists the game fetches, in one place: the family quiz's list on the game's
// server. A scene's `quiz::ZorvDynamicXML` holds the same address as its `xmlAddress`, which
// a test keeps in step.
#pragma once

#include <string_view>

namespace quiz {

struct QuizLinks {
    static constexpr std::string_view familyQuiz =
        "https://lists.homeday.example/quiz/questions.xml";
};

}  // namespace quiz
