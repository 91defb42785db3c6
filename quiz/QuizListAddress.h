// The address every question-list source of this run fetches instead of its own, a world
// service set by the runner's --quiz-list (a test's loopback server, a list being tried out).
#pragma once

#include <string>

namespace quiz {

struct QuizListAddress {
    // Empty: each source fetches its own address.
    std::string url;
};

}  // namespace quiz
