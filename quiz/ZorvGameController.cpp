#include "quiz/ZorvGameController.h"

#include <utility>

namespace quiz {

void ZorvGameController::SetQuestions(std::vector<Question> list) {
    questions = std::move(list);
}

QuestionList::ReadResult ZorvGameController::ReadQuestionList(std::string_view text, bool append) {
    auto result = QuestionList::Read(text, 4);
    if (!result.ok) return result;
    if (!append) questions.clear();
    questions.insert(questions.end(), result.questions.begin(), result.questions.end());
    return result;
}

}  // namespace quiz
