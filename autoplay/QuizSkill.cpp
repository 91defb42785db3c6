/*
 * Each step reads the question and the buttons on screen, waits until answerAt_, then lets Choose
 * pick among the open buttons not yet pressed. Changed texts, or all buttons open again after one
 * had closed, lead to NewQuestion, which forgets the presses and draws a fresh wait. The clock is
 * the sum of the dt values passed to Step, so the wait runs only while Step is called.
 */
#include "autoplay/QuizSkill.h"

#include <algorithm>

#include "autoplay/Hands.h"
#include "autoplay/Sight.h"
#include "autoplay/SumReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "quiz/ZorvGameController.h"

namespace autoplay {

namespace {

const char* ReadingName(QuizSkill::Reading r) {
    switch (r) {
        case QuizSkill::Reading::Worked:
            return "worked out";
        case QuizSkill::Reading::Recalled:
            return "known";
        default:
            return "guessed";
    }
}

}  // namespace

QuizSkill::QuizSkill(PlayerPace pace) : pace_(pace) {}

QuizSkill::Choice QuizSkill::Choose(const std::vector<quiz::Question>& known,
                                    const std::string& question,
                                    const std::vector<std::string>& offered) {
    if (offered.empty()) return {};
    // A text that reads as a sum is settled here and never looked up in the known list. "3 ÷ 8"
    // gives 0.375, which a button showing "0.38" matches because shown answers may be rounded to
    // hundredths.
    if (const auto value = SumReader::Work(question)) {
        for (std::size_t i = 0; i < offered.size(); ++i) {
            const auto shown = SumReader::Number(offered[i]);
            if (shown && SumReader::Matches(*value, *shown))
                return {static_cast<int>(i), Reading::Worked};
        }
        return {0, Reading::Guessed};
    }
    // The search goes on past a matching question whose right answers are not offered, so a later
    // entry with the same text can still supply one. Texts must be equal character for character.
    for (const quiz::Question& q : known) {
        if (q.question != question) continue;
        for (const quiz::Answer& a : q.answers) {
            if (!a.isCorrect) continue;
            const auto it = std::find(offered.begin(), offered.end(), a.answer);
            if (it != offered.end())
                return {static_cast<int>(it - offered.begin()), Reading::Recalled};
        }
    }
    // Not a question the quiz knows, or none of its right answers is offered: a player
    // would still answer rather than let the clock run out.
    return {0, Reading::Guessed};
}

void QuizSkill::NewQuestion(const std::string& key) {
    key_ = key;
    pressed_.clear();
    sawClosed_ = false;
    answerAt_ = now_ + pace_.Next();
}

bool QuizSkill::Step(engine::World& world, Hands& hands, double dt) {
    now_ += dt;
    auto* quiz = world.FindObjectOfType<quiz::ZorvGameController>();
    engine::GameObject* panel =
        quiz && quiz->questionObject ? &quiz->questionObject->gameObject() : nullptr;
    engine::GameObject* questionText = panel ? panel->Find("Text") : nullptr;
    // Clearing the key makes the same question count as new when the panel shows again, with its
    // presses forgotten and a new wait.
    if (!questionText || !Sight::Shown(world, *questionText)) {
        key_.clear();
        question_.clear();
        return false;
    }
    const std::string question = Sight::TextOf(*questionText);

    std::vector<Offer> offers;
    for (const auto& t : quiz->answerObjects) {
        if (!t) continue;
        engine::GameObject& button = t->gameObject();
        if (!Sight::Shown(world, button)) continue;
        offers.push_back({&button, Sight::TextOf(button), Sight::Pressable(world, button)});
    }
    const bool anyOpen =
        std::any_of(offers.begin(), offers.end(), [](const Offer& o) { return o.pressable; });
    if (question.empty() || !anyOpen) return false;

    // The answers are part of the key, so the same question with other answers, or the same ones
    // reordered, is a new question.
    std::string key = question;
    for (const Offer& o : offers)
        key += "\n" + o.text;
    const bool allOpen =
        std::all_of(offers.begin(), offers.end(), [](const Offer& o) { return o.pressable; });
    // The same question asked again (the list went round) shows the same texts: the
    // buttons all taking presses again after the last answer tells it apart.
    if (key != key_ || (sawClosed_ && allOpen)) NewQuestion(key);
    question_ = question;
    // Closed buttons count only after a press, so buttons that open one by one at the start do not
    // restart the question.
    if (!pressed_.empty() && !allOpen) sawClosed_ = true;
    // Returning true while waiting keeps later skills from acting during the pause.
    if (now_ < answerAt_) return true;

    std::vector<const Offer*> open;
    // Filled in step with `open`, so the index Choose returns fits both. Leaving out pressed
    // buttons makes repeated guesses, which take index 0, move on to the next button.
    std::vector<std::string> texts;
    for (const Offer& o : offers)
        if (o.pressable && !pressed_.count(o.button)) {
            open.push_back(&o);
            texts.push_back(o.text);
        }
    if (open.empty()) return true;

    const Choice choice = Choose(quiz->questions, question, texts);
    const Offer& pick = *open[static_cast<std::size_t>(choice.answer)];
    // A refused press records nothing and draws no new wait, so the next step tries again.
    if (!hands.Press(*pick.button)) return true;
    pressed_.insert(pick.button);
    answerAt_ = now_ + pace_.Next();
    const std::string line =
        "autoplay: \"" + question + "\": " + ReadingName(choice.reading) + " \"" + pick.text + "\"";
    if (choice.reading == Reading::Guessed)
        world.log().Warning(line + " (the quiz's list has no answer for it among the buttons)");
    else
        world.log().Print(line);
    return true;
}

std::string QuizSkill::Describe(const engine::World&) const {
    if (question_.empty()) return {};
    return "answering \"" + question_ + "\"";
}

}  // namespace autoplay
