// Reading a 4 MiB question list into records, against pugixml's own parse of the same
// bytes: the checks on top of it (well-formedness, references, the reading rules) should
// keep at least half its throughput.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "quiz/QuestionList.h"

namespace {

const std::string& List() {
    static const std::string text = [] {
        std::vector<quiz::Question> questions;
        std::size_t bytes = 0;
        for (int i = 0; bytes < (std::size_t{4} << 20) - 1024; ++i) {
            auto& q = questions.emplace_back();
            q.question = "Question " + std::to_string(i) + ": which of these is a fruit & why?";
            q.answers = {{"A carrot", {}, {}, false},
                         {"A pear", {}, {}, true},
                         {"A \"potato\"", {}, {}, false},
                         {"A leek", {}, {}, false}};
            q.bonus = static_cast<float>(i % 50);
            q.time = 15;
            bytes += 330;
        }
        std::string t = quiz::QuestionList::Write(questions);
        while (t.size() > (std::size_t{4} << 20)) {
            questions.pop_back();
            t = quiz::QuestionList::Write(questions);
        }
        return t;
    }();
    return text;
}

void BM_ReadQuestionList(benchmark::State& state) {
    const std::string& text = List();
    for (auto _ : state) {
        auto result = quiz::QuestionList::Read(text, 4);
        if (!result.ok) state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(result.questions.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadQuestionList)->Unit(benchmark::kMillisecond);

void BM_PugixmlParse(benchmark::State& state) {
    const std::string& text = List();
    for (auto _ : state) {
        pugi::xml_document doc;
        auto result = doc.load_buffer(text.data(), text.size());
        if (!result) state.SkipWithError(result.description());
        benchmark::DoNotOptimize(doc.first_child().internal_object());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
