// The quiz: asks its questions one at a time with answer buttons, a countdown per question
// or for the whole quiz, a bonus that shrinks with each mistake, lives, bonus groups from
// easy to hard, turns between players on one device and a progress strip, and ends the
// level through the game manager of `GM`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "quiz/Player.h"
#include "quiz/Question.h"
#include "quiz/QuestionList.h"

namespace quiz {

class ZorvGameController : public engine::Behaviour {
  public:
    engine::Ref<engine::EventSystem> eventSystem;
    std::vector<std::string> xmlRecords;
    engine::Ref<engine::Behaviour> dynamicXML;
    std::string currentCategory;
    std::vector<Player> players;
    engine::Ref<engine::GameObject> GM;
    int currentPlayer = 0;
    bool playInTurns = true;
    float lives = 3.0f;
    float livesBarWidth = 128.0f;
    int numberOfPlayers = 4;
    engine::Ref<engine::GameObject> playersObject;
    engine::Ref<engine::Transform> questionObject;
    engine::Ref<engine::GameObject> imageObject;
    engine::Ref<engine::GameObject> videoObject;
    std::vector<engine::Ref<engine::Transform>> answerObjects;
    bool randomizeAnswers = true;
    int currentAnswer = 0;
    std::vector<std::string> tempAnswers;
    std::vector<Question> questions;
    std::vector<Question> questionsTemp;
    int firstQuestion = 1;
    int currentQuestion = -1;
    bool askingQuestion = false;
    bool randomizeQuestions = true;
    bool sortQuestions = true;
    bool dontRepeatQuestions = true;
    int questionsPerGroup = 2;
    int defaultQuestionsPerGroup = 0;
    int questionCount = 0;
    engine::Ref<engine::GameObject> progressObject;
    engine::Ref<engine::GameObject> progressTabObject;
    engine::Ref<engine::GameObject> progressTextObject;
    float progressTabSize = 0.0f;
    int questionLimit = 0;
    int questionLimitCount = 0;
    int correctAnswers = 0;
    int maximumMistakes = 2;
    int mistakeCount = 0;
    float timeLeft = 10.0f;
    bool timerRunning = false;
    float globalTime = 0.0f;
    float timeLoss = 0.0f;
    float timeBonus = 0.0f;
    float bonus = 0.0f;
    float bonusLoss = 0.5f;
    float highScore = 0.0f;
    float scoreToVictory = 0.0f;
    bool showCorrectAnswer = true;
    float imageCloseupZoom = 0.0f;
    engine::Ref<engine::Transform> bonusObject;
    engine::Ref<engine::Transform> startCanvas;
    engine::Ref<engine::GameObject> timerIcon;
    engine::Ref<engine::Image> timerBar;
    engine::Ref<engine::Text> timerText;
    // The object named "TimerAnimated", whose animation shows the time.
    engine::Ref<engine::GameObject> timerAnimated;
    engine::Ref<engine::Transform> gameOverCanvas;
    engine::Ref<engine::Transform> victoryCanvas;
    engine::Ref<engine::Transform> largerImageCanvas;
    bool isGameOver = false;
    std::string mainMenuLevelName = "CS_StartMenu";
    std::string quizFollowup;
    float quizTime = 0.0f;
    float quizBonus = 0.0f;
    // Clip names, played on the answer buttons and the question panel.
    std::string animationShow;
    std::string animationHide;
    std::string animationCorrect;
    std::string animationWrong;
    std::string animationQuestion;
    engine::AudioClip soundQuestion;
    engine::AudioClip soundCorrect;
    engine::AudioClip soundWrong;
    engine::AudioClip soundTimeUp;
    engine::AudioClip soundGameOver;
    engine::AudioClip soundVictory;
    std::string soundSourceTag = "Sound";
    engine::Ref<engine::GameObject> soundSource;
    float soundPlayTime = 0.0f;
    bool isPaused = false;
    int index = 0;
    int indexB = 0;
    bool keyboardControls = false;

    static constexpr const char* kNoQuestions = "The quiz has no questions";
    static constexpr const char* kResetText =
        " All questions in the quiz have been asked, \nResetting questions list... ";
    static constexpr const char* kNoPlayers =
        "You cannot play the game without setting up at least one player in the Player "
        "Options list";

    void Start() override;
    void Update() override;

    engine::Sequence StartGame();
    void StartGameNow();
    void SetQuestionList();
    void ShuffleQuestions(std::vector<Question>& list);
    void ShuffleAnswers(std::vector<Answer>& list);
    engine::Sequence AskQuestion(bool animateQuestion);
    void ChooseAnswer(int answerIndex);
    void ShowResult(bool isCorrectAnswer);
    engine::Sequence ResetQuestion(float delay);
    void UpdateTime();
    void UpdateScore();
    void Updatelives();
    engine::Sequence GameOver(float delay);
    engine::Sequence Victory(float delay);
    void Restart();
    void MainMenu();
    void SetNumberOfPlayers(float setValue);
    void UpdatePlayers();
    void SetQuestions(std::vector<Question> list);
    void SetCategoryName(std::string name);
    void SkipQuestion();
    void ShowLargerImage(engine::GameObject* canvas);
    engine::Sequence RevealImage(float revealTime);
    void PlayQuestionSound();
    void PlayAnswerSound(int answerIndex);

    // The list reader: a question list's text replaces the questions (or is appended to
    // them). A rejected list changes nothing; a list read after the quiz has ordered its
    // questions is returned but leaves the running quiz alone. `refusal` is the log level of
    // a rejection: a warning where no list was expected (the body of a failed fetch).
    QuestionList::ReadResult ReadQuestionList(std::string_view text, bool append,
                                              engine::LogLevel refusal = engine::LogLevel::Error);

    // Whether the store key `text` is one of the game's own (progress, settings, scores),
    // which a question's mark must never touch.
    static bool IsGameKey(std::string_view text);

    static void Describe(engine::ClassBuilder<ZorvGameController>& c);

  private:
    Player* Current();
    const Question* Asked() const;
    void PassTurn();
    bool MarkedAsked(const std::string& text);
    void MarkAsked(const std::string& text);
    void ClearMarks();
    void MakeProgressTabs();
    void ColourTab(const glm::vec4& colour);
    void ShowBonus();
    void PlayOneShot(const engine::AudioClip& clip);
    void Select(engine::GameObject* go);
    bool NothingSelected() const;
    void SelectFirstInteractable();
    void EndQuiz(bool won);
    engine::Sequence End(bool won);

    // The questions are ordered: a late list no longer replaces them.
    bool ordered_ = false;
    // A question is on screen and open to answers.
    bool open_ = false;
    float bonusGroupDefault_ = 0.0f;
};

}  // namespace quiz
