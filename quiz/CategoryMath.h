// A math quiz made by rule: levels of arithmetic questions whose numbers, points and time
// grow from level to level, with further operations joining in from set question numbers.
// The list is made while the quiz is authored and stored with the scene; the game asks
// the stored questions unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/Sprite.h"
#include "quiz/Question.h"

namespace quiz {

class CategoryMath : public engine::Behaviour {
  public:
    std::string categoryName;
    engine::Sprite categoryIcon;
    glm::vec4 categoryColor{1.0f, 0.0f, 0.0f, 1.0f};
    int totalLevels = 10;
    int questionsPerLevel = 10;
    int answersPerQuestion = 4;
    int numbersRange = 9;
    int bonusPerQuestion = 100;
    int timePerQuestion = 5;
    int numbersRangeIncrease = 10;
    int bonusIncrease = 100;
    int timeIncrease = 2;
    // 1-based question numbers over the whole list (not levels) from which each
    // operation may be asked.
    int useAdditionAtLevel = 1;
    int useSubtractionAtLevel = 10;
    int useMultiplicationAtLevel = 20;
    int useDivisionAtLevel = 30;
    bool createQuestions = false;
    std::vector<Question> questions;

    // Working values of the question being built.
    int currentNumbersRange = 0;
    float operationsCount = 0.0f;
    std::string possibleOperations;
    float firstNumber = 0.0f;
    float secondNumber = 0.0f;
    float result = 0.0f;
    std::string operation;
    int index = 0;
    int indexB = 0;
    bool quizChanged = false;

    static constexpr const char* kPlus = "+";
    static constexpr const char* kMinus = "-";
    static constexpr const char* kTimes = "\u00d7";
    static constexpr const char* kDivide = "\u00f7";

    // Replaces `questions` with a freshly made list.
    void CreateQuestions();
    // Run by the authoring tools after a setting changed: clamps the operation thresholds
    // and, with `createQuestions` on, makes the list and switches itself off.
    void OnValidate();
    void Awake() override;

    // A value in hundredths as a number text: 1200 "12", -167 "-1.67", 250 "2.5".
    static std::string NumberText(std::int64_t hundredths);
    // first ÷ second in hundredths, an exact half going to the even neighbour.
    static std::int64_t QuotientHundredths(std::int64_t first, std::int64_t second);

    static void Describe(engine::ClassBuilder<CategoryMath>& c) {
        c.field("categoryName", &CategoryMath::categoryName);
        c.field("categoryIcon", &CategoryMath::categoryIcon);
        c.field("categoryColor", &CategoryMath::categoryColor);
        c.field("totalLevels", &CategoryMath::totalLevels);
        c.field("questionsPerLevel", &CategoryMath::questionsPerLevel);
        c.field("answersPerQuestion", &CategoryMath::answersPerQuestion);
        c.field("numbersRange", &CategoryMath::numbersRange);
        c.field("bonusPerQuestion", &CategoryMath::bonusPerQuestion);
        c.field("timePerQuestion", &CategoryMath::timePerQuestion);
        c.field("numbersRangeIncrease", &CategoryMath::numbersRangeIncrease);
        c.field("bonusIncrease", &CategoryMath::bonusIncrease);
        c.field("timeIncrease", &CategoryMath::timeIncrease);
        c.field("useAdditionAtLevel", &CategoryMath::useAdditionAtLevel);
        c.field("useSubtractionAtLevel", &CategoryMath::useSubtractionAtLevel);
        c.field("useMultiplicationAtLevel", &CategoryMath::useMultiplicationAtLevel);
        c.field("useDivisionAtLevel", &CategoryMath::useDivisionAtLevel);
        c.field("createQuestions", &CategoryMath::createQuestions);
        c.field("questions", &CategoryMath::questions);
        c.op("CreateQuestions", &CategoryMath::CreateQuestions);
        c.op("OnValidate", &CategoryMath::OnValidate);
    }
};

}  // namespace quiz
