// Question lists come from the web: the reader must accept or reject any bytes without a
// crash, and whatever it accepts must come back the same through the writer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "quiz/QuestionList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto first = quiz::QuestionList::Read(text, 4);
    if (!first.ok) {
        if (!first.questions.empty() || first.error.empty()) std::abort();
        return 0;
    }
    // What the reader gives holds only whole numbers, so the written list reads back, less
    // the follow-up texts, which lists are written without.
    auto expected = first.questions;
    for (auto& q : expected)
        q.followup.clear();
    const auto again = quiz::QuestionList::Read(quiz::QuestionList::Write(expected), 4);
    if (!again.ok || again.questions != expected) std::abort();
    return 0;
}
