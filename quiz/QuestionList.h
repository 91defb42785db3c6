// Reads and writes question lists, the XML documents a quiz takes its questions from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quiz/Question.h"

namespace quiz {

class QuestionList {
  public:
    struct ReadResult {
        // False when the text is rejected as a whole; `questions` is then empty.
        bool ok = false;
        std::vector<Question> questions;
        // Why the text was rejected, for the log.
        std::string error;
        // Accepted with remarks (videos, more answers than buttons), for the log.
        std::vector<std::string> warnings;
    };

    // The longest text a list may give a field; a longer one rejects the list, as no
    // screen shows it and a hostile list could otherwise fill memory one field at a time.
    static constexpr std::size_t kMaxText = 4096;

    // answerButtons: how many answer buttons the quiz screen has, for the warning about
    // answers that would have no button.
    static ReadResult Read(std::string_view text, int answerButtons);
    // The layout lists are written in (one element per line, two-space indent).
    static std::string Write(const std::vector<Question>& questions);
};

}  // namespace quiz
