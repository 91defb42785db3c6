// Reading a 4 MiB question list into records, against pugixml's own parse of the same
// bytes: the checks on top of it (well-formedness, references, the reading rules) should
// keep at least half its throughput.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/xml/XmlDocument.h"
#include "quiz/QuestionList.h"

namespace {

std::vector<quiz::Question> Questions(int count) {
    std::vector<quiz::Question> questions(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto& q = questions[static_cast<std::size_t>(i)];
        q.question = "Question " + std::to_string(i) + ": which of these is a fruit & why?";
        q.answers = {{"A carrot", {}, {}, false},
                     {"A pear", {}, {}, true},
                     {"A \"potato\"", {}, {}, false},
                     {"A leek", {}, {}, false}};
        q.bonus = static_cast<float>(i % 50);
        q.time = 15;
    }
    return questions;
}

// As many questions as fit in 4 MiB, in the writer's layout.
const std::string& List() {
    static const std::string text = [] {
        constexpr std::size_t kCap = std::size_t{4} << 20;
        const std::size_t perQuestion = quiz::QuestionList::Write(Questions(100)).size() / 100;
        int count = static_cast<int>(kCap / perQuestion);
        std::string t = quiz::QuestionList::Write(Questions(count));
        while (t.size() > kCap)
            t = quiz::QuestionList::Write(Questions(count -= 10));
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

// The engine's reader alone: pugixml and the well-formedness checks, no records.
void BM_XmlDocumentParse(benchmark::State& state) {
    const std::string& text = List();
    for (auto _ : state) {
        engine::XmlDocument doc;
        if (!doc.Parse(text)) state.SkipWithError(doc.error().c_str());
        benchmark::DoNotOptimize(doc.root());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_XmlDocumentParse)->Unit(benchmark::kMillisecond);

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
