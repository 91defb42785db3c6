// Answers the quiz as a player does: reads the question and the answer buttons shown,
// works a sum out from its text, and for any other question recalls the answer from the
// question list the quiz plays (a player who knows the family knows it), matched by the
// question's text. It waits a person's beat after the buttons show before it presses, and
// after a wrong answer tries the next. A question it does not know is guessed, and the log
// says so.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "autoplay/PlayerPace.h"
#include "autoplay/Skill.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace quiz {
struct Question;
}  // namespace quiz

namespace autoplay {

class QuizSkill : public Skill {
  public:
    // How the answer was chosen.
    enum class Reading { Worked, Recalled, Guessed };

    struct Choice {
        // Index into the answers offered; -1 when none was offered.
        int answer = -1;
        Reading reading = Reading::Guessed;
    };

    explicit QuizSkill(PlayerPace pace = PlayerPace(0.6, 1.5));

    std::string name() const override { return "quiz"; }
    bool Step(engine::World& world, Hands& hands, double dt) override;
    std::string Describe(const engine::World& world) const override;

    // The answer a player picks for the shown `question` among the `offered` texts.
    // `known`: the questions the quiz plays, with their right answers.
    static Choice Choose(const std::vector<quiz::Question>& known, const std::string& question,
                         const std::vector<std::string>& offered);

  private:
    struct Offer {
        engine::GameObject* button = nullptr;
        std::string text;
        bool pressable = false;
    };

    void NewQuestion(const std::string& key);

    PlayerPace pace_;
    double now_ = 0.0;
    double answerAt_ = 0.0;
    // The question and its answers as last seen, to tell a new question from the last.
    std::string key_;
    std::string question_;
    // Buttons pressed for this question.
    std::set<const engine::GameObject*> pressed_;
    // Since the last press, a shown answer stopped taking presses: the question was
    // answered (or a wrong answer shut its button).
    bool sawClosed_ = false;
};

}  // namespace autoplay
