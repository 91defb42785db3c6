// The quiz controller on a small quiz screen: the order questions are asked in, answers,
// mistakes, lives, bonus groups, the question limit, the marks of asked questions, both
// countdowns and both outcomes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "quiz/CategoryMath.h"
#include "quiz/ZorvGameController.h"
#include "tests/support/OutcomeProbe.h"
#include "tests/support/TestWorld.h"

namespace {

using quiz::Question;
using quiz::ZorvGameController;

// The right answer is index `correct`, 0 by default, so with a plain Q the call ChooseAnswer(0) is
// right and 1 to 3 are mistakes. A `correct` outside 0 to answers - 1 makes a question with no
// right answer.
Question Q(std::string text, float bonus = 100, float time = 10, int answers = 4, int correct = 0) {
    Question q;
    q.question = std::move(text);
    q.bonus = bonus;
    q.time = time;
    for (int i = 0; i < answers; ++i) {
        quiz::Answer a;
        a.answer = "answer " + std::to_string(i);
        a.isCorrect = i == correct;
        q.answers.push_back(a);
    }
    return q;
}

// Texts count from zero, so five questions end at "question 4". The text is also the store key
// under which an asked question is marked, which is why tests look these strings up in the store.
std::vector<Question> Numbered(int n, float bonus = 100) {
    std::vector<Question> list;
    for (int i = 0; i < n; ++i)
        list.push_back(Q("question " + std::to_string(i), bonus));
    return list;
}

// Holds a quiz that is wired but not yet running. A test changes the controller's fields first,
// then calls Begin, then answers through ChooseAnswer or Right and reads the labels, the players,
// the store or the probe. The raw pointers own nothing and are set anew by SetUp, so a reference
// taken before a second SetUp must not be used after it.
class QuizTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fresh world each time, so a table can set the quiz up once per row.
        store.reset();
        // The old store was given the old world's log, so it has to go before that world, which
        // this assignment destroys once the new one is built.
        tw = std::make_unique<testing_support::TestWorld>();
        store = engine::KeyValueStore::InMemory(W().log());
        // The world gets a plain pointer and the fixture keeps ownership, so tests can read and
        // write the same entries as the controller.
        W()->SetService<engine::KeyValueStore>(store.get());
        engine::World& world = W().world();
        world.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
        engine::GameObject& gm = world.CreateGameObject("GM");
        // The probe sits on the object that the controller's GM refers to, and counts the
        // successes and fails reported there.
        outcome = gm.AddComponent<testing_support::OutcomeProbe>();

        quizObject = &world.CreateGameObject("Quiz");
        // Inactive while it is being wired, so the controller does not start before a test has set
        // its fields and questions.
        quizObject->SetActive(false);
        c = quizObject->AddComponent<ZorvGameController>();
        c->GM = engine::Ref<engine::GameObject>(&gm);
        // With shuffling, sorting and marks off, questions come in list order and an answer's
        // index is also its button's index. Tests switch on just what they check.
        c->randomizeQuestions = false;
        c->randomizeAnswers = false;
        c->sortQuestions = false;
        c->dontRepeatQuestions = false;

        engine::GameObject& panel = world.CreateGameObject("Question", quizObject);
        panel.AddComponent<engine::Image>();
        Labelled(panel);
        world.CreateGameObject("Image", &panel).AddComponent<engine::Image>();
        world.CreateGameObject("Video", &panel);
        c->questionObject = engine::Ref<engine::Transform>(&panel.transform());
        // The order of answerObjects gives the index that ChooseAnswer takes. Four buttons match
        // the four answers Q makes by default.
        for (int i = 0; i < 4; ++i) {
            engine::GameObject& b =
                world.CreateGameObject("Answer" + std::to_string(i), quizObject);
            b.AddComponent<engine::Button>();
            Labelled(b);
            c->answerObjects.emplace_back(&b.transform());
        }
        engine::GameObject& bonus = world.CreateGameObject("Bonus", quizObject);
        Labelled(bonus);
        c->bonusObject = engine::Ref<engine::Transform>(&bonus.transform());

        engine::GameObject& timer = world.CreateGameObject("TimerIcon", quizObject);
        world.CreateGameObject("Bar", &timer).AddComponent<engine::Image>();
        Labelled(timer);

        // Both outcome screens stand outside the quiz object, because that object is switched off
        // when the game ends and the screen has to stay visible.
        engine::GameObject& victory = world.CreateGameObject("Victory");
        c->victoryCanvas = engine::Ref<engine::Transform>(&victory.transform());
        engine::GameObject& over = world.CreateGameObject("GameOver");
        c->gameOverCanvas = engine::Ref<engine::Transform>(&over.transform());

        quiz::Player p;
        p.name = "Ada";
        engine::GameObject& score = world.CreateGameObject("Score", quizObject);
        score.AddComponent<engine::Text>();
        p.scoreText = engine::Ref<engine::Transform>(&score.transform());
        engine::GameObject& bar = world.CreateGameObject("Lives", quizObject);
        auto* rt = bar.AddComponent<engine::RectTransform>();
        rt->offsetMin = {0, 0};
        rt->offsetMax = {300, 20};
        p.livesBar = engine::Ref<engine::Image>(bar.AddComponent<engine::Image>());
        // The list holds a copy of p, so lives and scores are read through c->players. Lives are
        // not set on p; a game starts with 3 unless a test changes c->lives.
        c->players = {p};
        c->numberOfPlayers = 1;
    }

    // Returns the new child and not the parent, and the child's name is what makes paths such as
    // "Quiz/Bonus/Text" work.
    engine::GameObject& Labelled(engine::GameObject& parent) {
        engine::GameObject& t = W()->CreateGameObject("Text", &parent);
        t.AddComponent<engine::Text>();
        return t;
    }
    // Activates the quiz and runs until the first question shows.
    void Begin(std::vector<Question> list) {
        // The list goes in before activation, so it is there when the controller starts.
        c->SetQuestions(std::move(list));
        quizObject->SetActive(true);
        W().Frames(3);
    }
    // The path must lead to an object with a Text component, since the pointer is used unchecked.
    std::string Text(const std::string& path) {
        return W().Object(path).GetComponent<engine::Text>()->text;
    }
    std::string Shown() { return Text("Quiz/Question/Text"); }
    bool Open(int i) { return W().Object("Quiz/Answer" + std::to_string(i)).activeSelf(); }
    engine::Button& AnswerButton(int i) {
        return *W().Object("Quiz/Answer" + std::to_string(i)).GetComponent<engine::Button>();
    }
    // Answers right and waits for the next question.
    void Right() {
        // Looks the question up in the controller's own list, so it still finds the right answer
        // after the list was sorted. at() throws if currentQuestion is outside the list.
        const auto* q = &c->questions.at(static_cast<std::size_t>(c->currentQuestion));
        for (std::size_t i = 0; i < q->answers.size(); ++i)
            if (q->answers[i].isCorrect) {
                c->ChooseAnswer(static_cast<int>(i));
                break;
            }
        // Longer than the pause between questions, so callers can read the next question straight
        // away. Without a next question, the time is enough for the end of the list to be noticed.
        W().RunFor(1.2);
    }

    testing_support::TestWorld& W() { return *tw; }
    std::unique_ptr<testing_support::TestWorld> tw;
    // Declared after tw and so destroyed before it, the same order SetUp keeps.
    std::unique_ptr<engine::KeyValueStore> store;
    testing_support::OutcomeProbe* outcome = nullptr;
    engine::GameObject* quizObject = nullptr;
    ZorvGameController* c = nullptr;
};

// firstQuestion counts from one while the list counts from zero: 3 shows "question 2", and 1, 0
// and -4 all show "question 0".
TEST_F(QuizTest, FirstQuestionPicksTheStartAndValuesBelowOneStartAtTheTop) {
    struct Case {
        int firstQuestion;
        const char* shown;
    };
    for (const Case& k : {Case{1, "question 0"}, Case{3, "question 2"}, Case{0, "question 0"},
                          Case{-4, "question 0"}}) {
        // Rebuilds everything for this row, so a quiz that is already running does not carry over
        // into the next one.
        SetUp();
        c->firstQuestion = k.firstQuestion;
        Begin(Numbered(5));
        EXPECT_EQ(Shown(), k.shown) << "firstQuestion " << k.firstQuestion;
        EXPECT_TRUE(c->askingQuestion);
    }
}

TEST_F(QuizTest, TwoMistakesHalveTheBonusThenCostALifeAndEndTheQuestion) {
    c->maximumMistakes = 2;
    // The bonus goes from 100 to 50 on the first mistake. The second reaches maximumMistakes, so
    // it drops to 0 rather than to 25 and one of the 3 lives is lost.
    Begin({Q("q", 100), Q("next", 100)});
    c->ChooseAnswer(1);
    EXPECT_EQ(Text("Quiz/Bonus/Text"), "50");
    EXPECT_TRUE(c->askingQuestion);
    EXPECT_FALSE(AnswerButton(1).interactable);
    c->ChooseAnswer(1);  // the same wrong button again does not count twice
    EXPECT_EQ(c->mistakeCount, 1);
    c->ChooseAnswer(2);
    EXPECT_EQ(Text("Quiz/Bonus/Text"), "0");
    EXPECT_EQ(c->players[0].lives, 2.0f);
    EXPECT_FALSE(c->askingQuestion);
    c->ChooseAnswer(0);  // after the question ended: no score
    EXPECT_EQ(c->players[0].scoreCount, 0.0f);
    W().RunFor(1.2);
    EXPECT_EQ(Shown(), "next");
}

TEST_F(QuizTest, FewerAnswersThanButtonsHidesTheSpareButton) {
    Begin({Q("three", 100, 10, 3)});
    EXPECT_TRUE(Open(0));
    EXPECT_TRUE(Open(2));
    EXPECT_FALSE(Open(3));
    EXPECT_EQ(Text("Quiz/Answer2/Text"), "answer 2");
    c->ChooseAnswer(3);  // a hidden button has no answer
    // Still 0, so the spare index was ignored and not taken for a wrong answer.
    EXPECT_EQ(c->mistakeCount, 0);
}

TEST_F(QuizTest, QuestionLimitShowsExactlyTheLimitThenWins) {
    c->questionLimit = 5;
    c->dontRepeatQuestions = true;
    // No field of the controller is set to this object, so its name and its Text child are all
    // there is to find it by.
    engine::GameObject& progress = W()->CreateGameObject("ProgressObject");
    engine::GameObject& text = W()->CreateGameObject("Text", &progress);
    text.AddComponent<engine::Text>();
    Begin(Numbered(20));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Shown(), "question " + std::to_string(i));
        // The counter is one ahead of the question's number: "question 0" is shown with "1/5".
        EXPECT_EQ(text.GetComponent<engine::Text>()->text, std::to_string(i + 1) + "/5");
        Right();
    }
    W().Frames(2);
    EXPECT_EQ(outcome->successes, 1);
    EXPECT_EQ(text.GetComponent<engine::Text>()->text, "5/5");
    // "question 4" is the fifth and last one shown, so it carries the mark 1, while "question 5"
    // was never reached and has no key.
    EXPECT_EQ(store->GetInt("question 4"), 1);
    EXPECT_FALSE(store->HasKey("question 5"));
}

TEST_F(QuizTest, SortedGroupsMoveOnToTheNextBonusAfterTwoRightAnswers) {
    c->sortQuestions = true;
    c->questionsPerGroup = 2;
    // The list is out of order on purpose and has three questions worth 100, one more than
    // questionsPerGroup allows.
    std::vector<Question> list = {Q("hard", 300),   Q("easy a", 100), Q("mid a", 200),
                                  Q("easy b", 100), Q("easy c", 100), Q("mid b", 200)};
    Begin(list);
    EXPECT_EQ(c->questions.front().bonus, 100.0f);
    EXPECT_EQ(c->questions.back().bonus, 300.0f);
    Right();
    Right();
    EXPECT_EQ(c->questions.at(static_cast<std::size_t>(c->currentQuestion)).bonus, 200.0f);
    // Sorted, the bonuses are 100, 100, 100, 200, 200, 300. The two right answers use up indexes 0
    // and 1, so the third 100 at index 2 is passed over and index 3 opens.
    EXPECT_EQ(c->currentQuestion, 3);
}

TEST_F(QuizTest, AskedQuestionsAreSkippedNextTimeAndTheMarksClearedWhenAllWereAsked) {
    c->dontRepeatQuestions = true;
    store->SetInt("question 0", 1);
    store->SetInt("question 1", 1);
    store->SetInt("question 2", 7);  // not a mark: some other value under the same key
    Begin(Numbered(3));
    EXPECT_EQ(Shown(), "question 2");
    // Showing the question leaves the foreign value alone instead of writing a mark of 1 over it.
    EXPECT_EQ(store->GetInt("question 2"), 7);
    Right();
    // Every question asked: the reset text for 2 seconds, then the list from the top.
    EXPECT_EQ(Shown(), QuizTest::Text("Quiz/Question/Text"));
    EXPECT_NE(Shown().find("All questions in the quiz have been asked"), std::string::npos);
    EXPECT_FALSE(store->HasKey("question 0"));
    EXPECT_FALSE(store->HasKey("question 1"));
    // Clearing removes marks only, so the 7 survives it as well.
    EXPECT_EQ(store->GetInt("question 2"), 7);
    // Right() waited 1.2 seconds, so the reset text was still up for the checks above; these 2.1
    // seconds take it past its end.
    W().RunFor(2.1);
    EXPECT_EQ(Shown(), "question 0");
    EXPECT_EQ(outcome->successes, 0);
}

TEST_F(QuizTest, TheGamesOwnStoreKeysAreNeverMarkedOrDeleted) {
    c->dontRepeatQuestions = true;
    store->SetInt("openlevel", 1);
    store->SetInt("key", 4);
    store->SetFloat("1HighScore", 300.0f);
    // Marks are stored under the question's text, so questions with these texts would collide with
    // the game's own entries.
    std::vector<Question> list = {Q("openlevel"), Q("key"), Q("1HighScore"), Q("sound_volume")};
    Begin(list);
    EXPECT_EQ(Shown(), "openlevel");  // an int 1 under a game key is not a mark
    for (int i = 0; i < 4; ++i)
        Right();
    W().RunFor(2.1);
    // By now all four questions have been answered, so neither marking nor clearing has touched
    // these values.
    EXPECT_EQ(store->GetInt("openlevel"), 1);
    EXPECT_EQ(store->GetInt("key"), 4);
    EXPECT_EQ(store->GetFloat("1HighScore"), 300.0f);
    // This key was absent at the start, so finding it still absent shows that no mark was written.
    EXPECT_FALSE(store->HasKey("sound_volume"));
    // The two literals join into "MenuHighScore", so a high score key is recognised with a word in
    // front as well as with a number.
    EXPECT_TRUE(
        ZorvGameController::IsGameKey("Menu"
                                      "HighScore"));
    EXPECT_FALSE(ZorvGameController::IsGameKey("What is 2 + 2?"));
}

TEST_F(QuizTest, CountdownsGlobalEndsTheQuizPerQuestionCostsALifeAndZeroIsUntimed) {
    struct Case {
        const char* what;
        float globalTime;
        float questionTime;
        int fails;
        float lives;
        const char* shownAfter;
    };
    // A global time-out fails the game but leaves all 3 lives, a question's time-out takes one
    // life and moves on, and a time of 0 never runs out.
    for (const Case& k :
         {Case{"global", 3, 10, 1, 3, nullptr}, Case{"per question", 0, 3, 0, 2, "second"},
          Case{"untimed", 0, 0, 0, 3, "first"}}) {
        SetUp();
        c->globalTime = k.globalTime;
        Begin({Q("first", 100, k.questionTime), Q("second", 100, k.questionTime)});
        // Long enough for one countdown of 3 seconds but not for two in a row, so the per question
        // row loses exactly one life and stops on "second".
        W().RunFor(4.5);
        EXPECT_EQ(outcome->fails, k.fails) << k.what;
        EXPECT_EQ(c->players[0].lives, k.lives) << k.what;
        // Null for the global row, where the quiz is over and no question is left to compare.
        if (k.shownAfter) {
            EXPECT_EQ(Shown(), k.shownAfter) << k.what;
        }
        if (k.fails) {
            EXPECT_TRUE(W().log().Contains("lost"));
            EXPECT_TRUE(W().Object("GameOver").activeSelf());
            EXPECT_FALSE(quizObject->activeSelf());
        }
    }
}

TEST_F(QuizTest, LosingTheLastLifeEndsInGameOverAndTheFirstOutcomeWins) {
    c->lives = 1;
    // One mistake ends the question and takes the only life, so the first wrong answer decides the
    // game.
    c->maximumMistakes = 1;
    Begin({Q("only")});
    c->ChooseAnswer(1);
    // This answer is right and the question is the last one, so it would win if an outcome could
    // still be replaced.
    c->ChooseAnswer(0);
    W().RunFor(1);
    EXPECT_EQ(outcome->fails, 1);
    EXPECT_EQ(outcome->successes, 0);
    EXPECT_EQ(W().log().Count("lost"), 1u);
}

TEST_F(QuizTest, VictoryShowsItsScreenAndReportsOnlyWithTheScreenSet) {
    for (bool withCanvas : {true, false}) {
        SetUp();
        // GM is still set, so the missing screen alone is what keeps the success from being
        // reported and the quiz from closing.
        if (!withCanvas) c->victoryCanvas = {};
        Begin({Q("only")});
        Right();
        W().Frames(2);
        EXPECT_EQ(outcome->successes, withCanvas ? 1 : 0);
        EXPECT_EQ(W().log().Contains("won"), withCanvas);
        EXPECT_EQ(quizObject->activeSelf(), !withCanvas);
        if (withCanvas) {
            EXPECT_TRUE(W().Object("Victory").activeSelf());
        }
    }
}

TEST_F(QuizTest, AnEmptyListSaysSoAndNeverWins) {
    Begin({});
    // Gives a late win or time-out room to appear; an empty list must not pass for one whose
    // questions were all answered.
    W().RunFor(10);
    EXPECT_EQ(Shown(), ZorvGameController::kNoQuestions);
    EXPECT_EQ(outcome->successes, 0);
    EXPECT_EQ(outcome->fails, 0);
}

TEST_F(QuizTest, AnswersCountOnlyWhileAQuestionIsOpen) {
    c->animationQuestion = "";
    c->SetQuestions({Q("first"), Q("second")});
    c->ChooseAnswer(0);  // before the quiz has started
    EXPECT_EQ(c->questionCount, 0);
    Begin({Q("first"), Q("second")});
    Right();
    EXPECT_EQ(c->players[0].scoreCount, 100.0f);
    c->ChooseAnswer(0);
    c->ChooseAnswer(0);
    EXPECT_EQ(c->players[0].scoreCount, 200.0f);  // once for "second", not again
    // Indexes below zero and past the buttons only have to return without a crash, so no check
    // follows.
    c->ChooseAnswer(-1);
    c->ChooseAnswer(99);
}

TEST_F(QuizTest, ScoreCountsUpToTheEarnedPoints) {
    Begin({Q("first", 250), Q("second")});
    Right();
    // scoreCount takes the points at once, while score and its label climb towards it over several
    // frames and need this time to arrive.
    W().RunFor(1);
    EXPECT_EQ(c->players[0].score, 250.0f);
    EXPECT_EQ(Text("Quiz/Score"), "250");
}

TEST_F(QuizTest, TurnsPassBetweenPlayersAndNoPlayersIsLoggedWithoutACrash) {
    // The copy refers to the same score text and lives bar as the first player, so the test
    // compares the players' numbers and not the labels.
    quiz::Player second = c->players[0];
    second.name = "Bo";
    c->players.push_back(second);
    c->numberOfPlayers = 2;
    Begin({Q("a"), Q("b"), Q("c")});
    EXPECT_EQ(c->currentPlayer, 0);
    c->ChooseAnswer(1);  // a mistake passes the turn
    EXPECT_EQ(c->currentPlayer, 1);
    c->ChooseAnswer(0);
    // The first player's mistake halved the bonus from 100 to 50 before the turn passed, so 50 is
    // what the second player earns.
    EXPECT_EQ(c->players[1].scoreCount, 50.0f);
    W().RunFor(1.2);
    EXPECT_EQ(c->currentPlayer, 0);

    SetUp();
    // numberOfPlayers stays at 1 while the list is empty, so the controller must not trust that
    // number when it looks up the current player.
    c->players.clear();
    Begin({Q("a")});
    EXPECT_TRUE(W().log().Contains("at least one player"));
    c->ChooseAnswer(0);
    W().RunFor(2);
}

TEST_F(QuizTest, TheMathGeneratorOnTheSameObjectSuppliesTheQuestions) {
    auto* math = quizObject->AddComponent<quiz::CategoryMath>();
    math->categoryName = "Sums";
    math->totalLevels = 1;
    math->questionsPerLevel = 3;
    // Called by hand while the object is inactive, so the questions exist before the quiz starts.
    // One level of three questions gives the 3 expected below.
    math->CreateQuestions();
    // The empty list does not replace the generated one: the controller takes questions and
    // category name from the generator beside it.
    Begin({});
    EXPECT_EQ(c->currentCategory, "Sums");
    EXPECT_EQ(c->questions.size(), 3u);
    EXPECT_NE(Shown().find(" + "), std::string::npos);
}

}  // namespace

namespace {

// The start menu's slider is bound in the scene: it hands its value to SetNumberOfPlayers.
TEST_F(QuizTest, TheStartMenusSliderSetsThePlayersThroughItsStoredCall) {
    engine::GameObject& menu = W()->CreateGameObject("StartMenu");
    // The lambda runs at once and builds the chain down to Handle. Its explicit reference return
    // type lets & take the address of the real Handle, which becomes the parent of the label.
    engine::GameObject& handle = W()->CreateGameObject(
        "Text", &[&]() -> engine::GameObject& {
            engine::GameObject& n = W()->CreateGameObject("NumberOfPlayers", &menu);
            engine::GameObject& area = W()->CreateGameObject("HandleSlideArea", &n);
            return W()->CreateGameObject("Handle", &area);
        }());
    handle.AddComponent<engine::Text>();
    c->startCanvas = engine::Ref<engine::Transform>(&menu.transform());
    quiz::Player second = c->players[0];
    c->players.push_back(second);
    auto* slider = W()->CreateGameObject("Slider").AddComponent<engine::Slider>();
    slider->minValue = 1;
    // Higher than the two players in the list, so the slider itself lets 4 through and the cap has
    // to come from the controller.
    slider->maxValue = 4;
    engine::PersistentCall call;
    call.target = engine::Ref<engine::GameObject>(quizObject);
    // The function is looked up by this string when the slider moves, so it has to match the name
    // the controller answers to.
    call.function = "SetNumberOfPlayers";
    slider->onValueChanged = {call};
    quizObject->SetActive(true);
    W().Frames(1);
    slider->setValue(2.2f);
    EXPECT_EQ(c->numberOfPlayers, 2);
    EXPECT_EQ(handle.GetComponent<engine::Text>()->text, "2 PLAYERS");
    slider->setValue(4.0f);  // capped at the players there are
    EXPECT_EQ(c->numberOfPlayers, 2);
}

}  // namespace

namespace {

TEST_F(QuizTest, AFollowupWaitsForATapOnThePanel) {
    Question first = Q("first");
    first.followup = "Well remembered!";
    Begin({first, Q("second")});
    Right();
    // Together with the wait in Right() this is over 4 seconds, far more than the usual pause, so
    // only a tap can move the quiz on.
    W().RunFor(3);
    EXPECT_EQ(Shown(), "Well remembered!");
    // SetUp puts no Button on the panel, so finding one here shows that the controller added it.
    auto* panel = W().Object("Quiz/Question").GetComponent<engine::Button>();
    ASSERT_NE(panel, nullptr);
    panel->Press();
    panel->Press();  // a second tap while the next question comes does not skip it
    W().RunFor(1.2);
    EXPECT_EQ(Shown(), "second");
    EXPECT_TRUE(c->askingQuestion);
}

TEST_F(QuizTest, APictureShowsZoomedOpensLargeOnATapAndIsRevealedAtTheEnd) {
    engine::GameObject& large = W()->CreateGameObject("Large");
    W()->CreateGameObject("Image", &large).AddComponent<engine::Image>();
    // Closed at first, so the check after the tap can tell that the tap opened it.
    large.SetActive(false);
    c->largerImageCanvas = engine::Ref<engine::Transform>(&large.transform());
    c->imageCloseupZoom = 40;
    // The zoom is applied to the offsets of a RectTransform, which SetUp does not add to the
    // picture.
    W().Object("Quiz/Question/Image").AddComponent<engine::RectTransform>();
    Question pictured = Q("whose tail?");
    pictured.image.name = "quiz/cat";
    Begin({pictured, Q("plain")});
    engine::GameObject& image = W().Object("Quiz/Question/Image");
    EXPECT_TRUE(image.activeSelf());
    EXPECT_EQ(image.GetComponent<engine::Image>()->sprite.name, "quiz/cat");
    EXPECT_EQ(image.GetComponent<engine::RectTransform>()->offsetMax, glm::vec2(40, 40));
    // While a question is open, a tap on the panel enlarges the picture; the same button moves on
    // only once a follow-up is showing.
    W().Object("Quiz/Question").GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(large.activeSelf());
    EXPECT_EQ(large.Find("Image")->GetComponent<engine::Image>()->sprite.name, "quiz/cat");
    Right();
    EXPECT_FALSE(large.activeSelf());
    // The zoom of 40 is back to 0, so the whole picture is shown once the question has ended.
    EXPECT_EQ(image.GetComponent<engine::RectTransform>()->offsetMax, glm::vec2(0, 0));
    EXPECT_EQ(Shown(), "plain");
    // "plain" has no picture, so the image object is switched off rather than left with the
    // previous sprite.
    EXPECT_FALSE(image.activeSelf());
}

}  // namespace
