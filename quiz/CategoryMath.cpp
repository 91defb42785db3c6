/*
 * Builds a list of arithmetic questions from the level settings. OnValidate clamps the thresholds
 * and marks the quiz as changed, and CreateQuestions then runs at once if asked for, or in Awake
 * while the mark is still set. For each question it picks the unlocked operations, draws two
 * operands and an operator, computes the result in whole numbers or hundredths, and derives the
 * wrong answers from it. The working values are members, so they keep the last question's state
 * after a run.
 */
#include "quiz/CategoryMath.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/core/World.h"

namespace quiz {

namespace {

// Settings past these would make lists no phone could hold; the editor keeps 1..20.
constexpr std::int64_t kMaxQuestions = 100000;
constexpr std::int64_t kMaxAnswers = 64;

int ClampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

// The sign comes from the flag, not from the whole part, so -5 still gives "-0.05" although its
// whole part is 0.
std::string CategoryMath::NumberText(std::int64_t hundredths) {
    const bool negative = hundredths < 0;
    // Unsigned, so the most negative value has a magnitude too.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(hundredths)
                                             : static_cast<std::uint64_t>(hundredths);
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / 100);
    const unsigned cents = static_cast<unsigned>(magnitude % 100);
    // 205 gives "2.05": the tens digit is written even when it is 0, while a final 0 is dropped.
    if (cents != 0) {
        text += '.';
        text += static_cast<char>('0' + cents / 10);
        if (cents % 10 != 0) text += static_cast<char>('0' + cents % 10);
    }
    return text;
}

// Division by zero yields 0. For 3 and 8, 300 / 8 is 37 with remainder 4, an exact half, and the
// odd 37 becomes 38; for 1 and 8, the even 12 stays.
std::int64_t CategoryMath::QuotientHundredths(std::int64_t first, std::int64_t second) {
    if (second == 0) return 0;
    if (second < 0) {
        first = -first;
        second = -second;
    }
    const std::int64_t num = first * 100;
    std::int64_t q = num / second;
    std::int64_t r = num % second;
    // For -5 and 3, -500 / 3 truncates to -166 with remainder -2, which becomes -167 with
    // remainder 1 and is not rounded up.
    if (r < 0) {  // floor division, so the rounding below works one way
        q -= 1;
        r += second;
    }
    if (2 * r > second || (2 * r == second && (q & 1) != 0)) q += 1;
    return q;
}

void CategoryMath::OnValidate() {
    const std::int64_t total = static_cast<std::int64_t>(totalLevels) * questionsPerLevel;
    // At least 1, because clamp needs an upper limit no lower than its lower one, even with no
    // levels.
    const int last = ClampToInt(std::max<std::int64_t>(total, 1));
    for (int* threshold : {&useAdditionAtLevel, &useSubtractionAtLevel, &useMultiplicationAtLevel,
                           &useDivisionAtLevel})
        *threshold = std::clamp(*threshold, 1, last);
    // Stays set when createQuestions is off, so a later Awake on this object builds the list.
    quizChanged = true;
    if (createQuestions) {
        CreateQuestions();
        createQuestions = false;
        quizChanged = false;
    }
}

void CategoryMath::Awake() {
    if (!quizChanged) return;
    CreateQuestions();
    quizChanged = false;
}

void CategoryMath::CreateQuestions() {
    engine::Random& random = world().random();
    // At least 1, since the level is found by dividing by it.
    const std::int64_t perLevel = std::max(questionsPerLevel, 1);
    const std::int64_t count = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(std::max(totalLevels, 0)) * std::max(questionsPerLevel, 0), 0,
        kMaxQuestions);
    const int answers =
        static_cast<int>(std::clamp<std::int64_t>(answersPerQuestion, 0, kMaxAnswers));
    // Filled apart and moved into questions at the end, so the old list is replaced in one step.
    std::vector<Question> list(static_cast<std::size_t>(count));
    for (index = 0; index < count; ++index) {
        Question& q = list[static_cast<std::size_t>(index)];
        possibleOperations.clear();
        // The thresholds count from 1 and index from 0: a threshold of 10 unlocks its operation at
        // index 9, the tenth question.
        if (index >= useAdditionAtLevel - 1) possibleOperations += kPlus;
        if (index >= useSubtractionAtLevel - 1) possibleOperations += kMinus;
        if (index >= useMultiplicationAtLevel - 1) possibleOperations += kTimes;
        if (index >= useDivisionAtLevel - 1) possibleOperations += kDivide;
        // A question with no operation unlocked would have nothing to ask.
        if (possibleOperations.empty()) possibleOperations = kPlus;
        std::vector<std::string> symbols;
        // The times and divide signs take two bytes in UTF-8 and start with a byte of 0x80 or
        // more, so the string must be cut by symbol, not by byte.
        for (std::size_t i = 0; i < possibleOperations.size();) {
            const std::size_t len =
                (static_cast<unsigned char>(possibleOperations[i]) < 0x80) ? 1 : 2;
            symbols.push_back(possibleOperations.substr(i, len));
            i += len;
        }
        operationsCount = static_cast<float>(symbols.size());

        // With the default settings index 25 is on level 2: the range is 9 + 2 * 10 = 29, the
        // bonus 300 and the time 9.
        const std::int64_t level = index / perLevel;
        // Operands run from 1 to range - 1, so a range below 2 would leave none.
        const std::int64_t range = std::clamp<std::int64_t>(
            static_cast<std::int64_t>(numbersRange) + level * numbersRangeIncrease, 2, INT_MAX);
        currentNumbersRange = static_cast<int>(range);
        const std::int64_t first = random.Range(1, currentNumbersRange);
        // Range(0, n) never gives n, unlike floor(value() * n) when value() is 1.
        operation =
            symbols[static_cast<std::size_t>(random.Range(0, static_cast<int>(symbols.size())))];
        const std::int64_t second = random.Range(1, currentNumbersRange);

        // Whole results stay whole numbers (a product of two large operands would not fit
        // in hundredths); only a quotient is kept in hundredths.
        std::int64_t value = 0;
        bool inHundredths = false;
        if (operation == kPlus)
            value = first + second;
        else if (operation == kMinus)
            value = first - second;
        else if (operation == kTimes)
            value = first * second;
        else {
            value = QuotientHundredths(first, second);
            inHundredths = true;
        }
        const auto text = [inHundredths](std::int64_t v) {
            return inHundredths ? NumberText(v) : std::to_string(v);
        };
        firstNumber = static_cast<float>(first);
        secondNumber = static_cast<float>(second);
        result = static_cast<float>(value) / (inHundredths ? 100.0f : 1.0f);

        q.answers.resize(static_cast<std::size_t>(answers));
        for (indexB = 0; indexB < answers; ++indexB) {
            Answer& a = q.answers[static_cast<std::size_t>(indexB)];
            // The correct answer is always in slot 0; nothing here shuffles the list.
            if (indexB == 0) {
                a.answer = text(value);
                a.isCorrect = true;
                continue;
            }
            // The distances 1, 4, 9 and so on all differ, so no wrong answer equals the result or
            // another wrong one, whichever way it is shifted. A result of 12 may give 13, 8 and
            // 21; quotients move by whole units.
            const std::int64_t shift =
                static_cast<std::int64_t>(indexB) * indexB * (inHundredths ? 100 : 1);
            a.answer = text(random.value() > 0.5f ? value + shift : value - shift);
        }
        q.question = std::to_string(first) + " " + operation + " " + std::to_string(second);
        q.bonus =
            static_cast<float>(static_cast<std::int64_t>(bonusPerQuestion) + level * bonusIncrease);
        q.time =
            static_cast<float>(static_cast<std::int64_t>(timePerQuestion) + level * timeIncrease);
    }
    questions = std::move(list);
}

}  // namespace quiz
