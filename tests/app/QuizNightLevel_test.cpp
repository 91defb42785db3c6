// The family quiz level as shipped: its source fetches the game's question-list address,
// nothing on the quiz's object overrides a fetched list, and the questions it holds for an
// offline phone are a full quiz of usable questions.
#include <gtest/gtest.h>

#include <string>

#include "app/runner/Game.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "quiz/CategoryMath.h"
#include "quiz/QuizLinks.h"
#include "quiz/ZorvDynamicXML.h"
#include "quiz/ZorvGameController.h"

namespace {

TEST(QuizNightLevelTest, FetchesTheGamesListAndHoldsAFullQuizForWhenNoneArrives) {
    runner::Game::Options options;
    options.memoryStore = true;
    options.handDrivenClock = true;
    runner::Game game(options);
    engine::World& world = game.world();
    game.store().SetInt("key", 9);
    ASSERT_TRUE(world.scenes().LoadNow("1"));

    const engine::GameObject* list = world.Find("Level9/QuestionList", true);
    ASSERT_NE(list, nullptr);
    const auto* source = list->GetComponent<quiz::ZorvDynamicXML>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->xmlAddress, quiz::QuizLinks::familyQuiz);
    EXPECT_EQ(source->addressType, quiz::AddressType::Online);
    ASSERT_TRUE(source->xmlLoadErrorCanvas);
    EXPECT_NE(source->xmlLoadErrorCanvas->gameObject().Find("Text"), nullptr);

    const engine::GameObject* quizObject = world.Find("Level9/Quiz", true);
    ASSERT_NE(quizObject, nullptr);
    EXPECT_EQ(quizObject->GetComponent<quiz::CategoryMath>(), nullptr);
    const auto* controller = quizObject->GetComponent<quiz::ZorvGameController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_GE(controller->questions.size(), static_cast<std::size_t>(controller->questionLimit));
    for (const auto& q : controller->questions) {
        SCOPED_TRACE(q.question);
        EXPECT_FALSE(q.question.empty());
        EXPECT_GT(q.time, 0.0f);
        int correct = 0;
        for (const auto& a : q.answers)
            correct += a.isCorrect ? 1 : 0;
        EXPECT_GE(correct, 1);
        EXPECT_LE(q.answers.size(), controller->answerObjects.size());
    }
}

}  // namespace
