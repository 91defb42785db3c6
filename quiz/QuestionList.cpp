#include "quiz/QuestionList.h"

namespace quiz {

// Placeholder until the XML reader lands: every list is rejected, so nothing half-read
// reaches a quiz.
QuestionList::ReadResult QuestionList::Read(std::string_view, int) {
    ReadResult result;
    result.error = "question lists cannot be read yet";
    return result;
}

std::string QuestionList::Write(const std::vector<Question>&) {
    return {};
}

}  // namespace quiz
