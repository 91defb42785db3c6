/*
 * Runs a quiz as a chain of sequences: StartGame gathers and orders the questions, AskQuestion
 * shows one, ChooseAnswer or the countdown closes it through ShowResult, and ResetQuestion clears
 * the buttons and asks the next. Update moves the clock, the score and the bars beside that chain.
 * Both sides share a few flags: open_ and timerRunning are set while a question can be answered,
 * and isGameOver keeps AskQuestion from going on. Start has to run before StartGame, since it
 * finds the timer, picture and player objects. Victory and GameOver both finish in End.
 */
#include "quiz/ZorvGameController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/audio/VolumeSettings.h"
#include "engine/core/NullReferenceError.h"
#include "engine/core/World.h"
#include "engine/reflect/LoadContext.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "mission/GameManagerBase.h"
#include "quiz/CategoryMath.h"
#include "quiz/QuizAnimation.h"

namespace quiz {

namespace {

// Has to match the name RegisterQuizClasses gives the class. The field names and the message name
// that StartGame uses must match that class's Describe in the same way.
constexpr const char* kSourceClass = "quiz::ZorvDynamicXML";
constexpr const char* kProgressClip = "TimerAnimatedProgress";
constexpr const char* kTimeUpClip = "TimerAnimatedTimeUp";
const glm::vec4 kTabRight{0.30f, 0.78f, 0.36f, 1.0f};
const glm::vec4 kTabWrong{0.90f, 0.28f, 0.26f, 1.0f};

// The helpers from here to SetActive accept null and pass it on or do nothing, so calls can be
// nested without a test at each step and a screen that lacks a part still works.
engine::GameObject* Child(engine::GameObject* go, std::string_view path) {
    return go ? go->Find(path) : nullptr;
}

engine::GameObject* Child(const engine::Ref<engine::Transform>& t, std::string_view path) {
    return t ? Child(&t->gameObject(), path) : nullptr;
}

engine::GameObject* ObjectOf(const engine::Ref<engine::Transform>& t) {
    return t ? &t->gameObject() : nullptr;
}

engine::Text* TextOf(engine::GameObject* go) {
    return go ? go->GetComponent<engine::Text>() : nullptr;
}

void SetText(engine::GameObject* go, std::string text) {
    if (engine::Text* t = TextOf(go)) t->text = std::move(text);
}

void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// Whole numbers without decimals, as the quiz's counters read.
std::string Whole(float v) {
    // llround takes halves away from zero, so 12.5 reads as 13.
    return std::to_string(static_cast<long long>(std::llround(v)));
}

// Moves by a share of the remaining gap: from 0 to 100 at rate 0.2 gives 20, and the next step
// gives 36. Callers pass a multiple of the frame time, which exceeds 1 on a long frame (0.15 s
// times 10 is 1.5); the cap then lands on the target instead of past it.
float Ease(float from, float to, float rate) {
    return from + (to - from) * std::min(rate, 1.0f);
}

// The reflected value of a field of a component whose class this library does not link.
nlohmann::json FieldValue(engine::Component& c, const std::string& field) {
    // Gives a null JSON value when the class or the field is unknown, so callers test the value's
    // type and keep their default otherwise.
    const engine::ClassInfo* info = c.classInfo();
    const engine::FieldInfo* f = info ? info->FindField(field) : nullptr;
    if (!f) return nullptr;
    engine::SaveContext save(nullptr);
    return f->encode(info->self(&c), save);
}

// The scene's question-list source, found by its class name.
engine::Behaviour* FindSource(engine::GameObject& go) {
    // The search goes depth first, and an inactive object ends it for its whole branch, so a
    // source below a switched-off parent is not found.
    if (!go.activeSelf()) return nullptr;
    for (const auto& c : go.components())
        if (auto* b = dynamic_cast<engine::Behaviour*>(c.get());
            b && b->isActiveAndEnabled() && b->ClassName() == kSourceClass)
            return b;
    for (const auto& child : go.children())
        if (engine::Behaviour* b = FindSource(*child)) return b;
    return nullptr;
}

engine::Behaviour* FindSource(engine::World& w) {
    // The active scene is searched first, so its own source is preferred to one in the persistent
    // scene.
    for (engine::Scene* scene : {&w.activeScene(), &w.persistentScene()})
        for (const auto& root : scene->roots())
            if (engine::Behaviour* b = FindSource(*root)) return b;
    return nullptr;
}

}  // namespace

void ZorvGameController::Describe(engine::ClassBuilder<ZorvGameController>& c) {
    using Z = ZorvGameController;
    c.trait("reportsTasks");
    c.field("players", &Z::players);
    c.field("GM", &Z::GM);
    c.field("playInTurns", &Z::playInTurns);
    c.field("lives", &Z::lives);
    c.field("numberOfPlayers", &Z::numberOfPlayers);
    c.field("questionObject", &Z::questionObject);
    c.field("answerObjects", &Z::answerObjects);
    c.field("randomizeAnswers", &Z::randomizeAnswers);
    c.field("questions", &Z::questions);
    c.field("firstQuestion", &Z::firstQuestion);
    c.field("randomizeQuestions", &Z::randomizeQuestions);
    c.field("sortQuestions", &Z::sortQuestions);
    c.field("dontRepeatQuestions", &Z::dontRepeatQuestions);
    c.field("questionsPerGroup", &Z::questionsPerGroup);
    c.field("questionLimit", &Z::questionLimit);
    c.field("maximumMistakes", &Z::maximumMistakes);
    c.field("globalTime", &Z::globalTime);
    c.field("timeLoss", &Z::timeLoss);
    c.field("timeBonus", &Z::timeBonus);
    c.field("bonusLoss", &Z::bonusLoss);
    c.field("scoreToVictory", &Z::scoreToVictory);
    c.field("showCorrectAnswer", &Z::showCorrectAnswer);
    c.field("imageCloseupZoom", &Z::imageCloseupZoom);
    c.field("bonusObject", &Z::bonusObject);
    c.field("startCanvas", &Z::startCanvas);
    c.field("gameOverCanvas", &Z::gameOverCanvas);
    c.field("victoryCanvas", &Z::victoryCanvas);
    c.field("largerImageCanvas", &Z::largerImageCanvas);
    c.field("mainMenuLevelName", &Z::mainMenuLevelName);
    c.field("quizFollowup", &Z::quizFollowup);
    c.field("quizTime", &Z::quizTime);
    c.field("quizBonus", &Z::quizBonus);
    c.field("animationShow", &Z::animationShow);
    c.field("animationHide", &Z::animationHide);
    c.field("animationCorrect", &Z::animationCorrect);
    c.field("animationWrong", &Z::animationWrong);
    c.field("animationQuestion", &Z::animationQuestion);
    c.field("soundQuestion", &Z::soundQuestion);
    c.field("soundCorrect", &Z::soundCorrect);
    c.field("soundWrong", &Z::soundWrong);
    c.field("soundTimeUp", &Z::soundTimeUp);
    c.field("soundGameOver", &Z::soundGameOver);
    c.field("soundVictory", &Z::soundVictory);
    c.field("soundSourceTag", &Z::soundSourceTag);
    c.field("soundSource", &Z::soundSource);
    // Bound to StartGameNow because StartGame only returns a sequence, which has to be handed to
    // StartSequence to run.
    c.op("StartGame", &Z::StartGameNow);
    c.op("ChooseAnswer", &Z::ChooseAnswer);
    c.op("Restart", &Z::Restart);
    c.op("MainMenu", &Z::MainMenu);
    c.op("SetNumberOfPlayers", &Z::SetNumberOfPlayers);
    c.op("UpdatePlayers", &Z::UpdatePlayers);
    c.op("SetCategoryName", &Z::SetCategoryName);
    c.op("SkipQuestion", &Z::SkipQuestion);
    c.op("ShowLargerImage", &Z::ShowLargerImage);
    c.op("PlayQuestionSound", &Z::PlayQuestionSound);
    c.op("PlayAnswerSound", &Z::PlayAnswerSound);
}

// ---------------------------------------------------------------------------------------
// Small pieces

Player* ZorvGameController::Current() {
    // Null whenever the index names no player, as with an empty player list; callers test for it.
    if (currentPlayer < 0 || currentPlayer >= static_cast<int>(players.size())) return nullptr;
    return &players[static_cast<std::size_t>(currentPlayer)];
}

// The question now on screen, or null before the first one (index -1) and past the end of the
// list. The pointer leads into `questions`, so it must be fetched again after any wait in which
// the list may have been replaced.
const Question* ZorvGameController::Asked() const {
    if (currentQuestion < 0 || currentQuestion >= static_cast<int>(questions.size()))
        return nullptr;
    return &questions[static_cast<std::size_t>(currentQuestion)];
}

// Goes round the players taking part: with three of them 0, 1, 2 and back to 0. The count is
// capped at the size of the list so that the index stays valid, and with nobody taking part the
// turn stays where it is.
void ZorvGameController::PassTurn() {
    const int taking = std::min(numberOfPlayers, static_cast<int>(players.size()));
    if (taking < 1) return;
    currentPlayer = currentPlayer + 1 >= taking ? 0 : currentPlayer + 1;
}

// Marks of asked questions lie in the same store as the game's own values, with the question's
// text as the key. Texts equal to such a key, or ending like the high score key that Start reads,
// are therefore never used as marks. An empty text counts as one of them, so a question without
// text is never marked.
bool ZorvGameController::IsGameKey(std::string_view text) {
    constexpr std::string_view kSuffix = "HighScore";
    return text.empty() || text == "openlevel" || text == "key" || text == "ads" ||
           text == engine::VolumeSettings::kMusicKey || text == engine::VolumeSettings::kSoundKey ||
           (text.size() >= kSuffix.size() && text.substr(text.size() - kSuffix.size()) == kSuffix);
}

// The value 1 means asked. Without a store nothing counts as asked, so no question is skipped.
bool ZorvGameController::MarkedAsked(const std::string& text) {
    auto* store = world().Service<engine::KeyValueStore>();
    return store && !IsGameKey(text) && store->GetInt(text, 0) == 1;
}

void ZorvGameController::MarkAsked(const std::string& text) {
    auto* store = world().Service<engine::KeyValueStore>();
    if (!store || IsGameKey(text)) return;
    // A key the game holds for something else is left as it is.
    if (store->HasKey(text) && store->GetInt(text, 0) != 1) return;
    store->SetInt(text, 1);
}

// Goes through MarkedAsked so that only real marks are deleted and the game's own keys stay. Marks
// of questions outside the current list are kept.
void ZorvGameController::ClearMarks() {
    auto* store = world().Service<engine::KeyValueStore>();
    if (!store) return;
    for (const Question& q : questions)
        if (MarkedAsked(q.question)) store->DeleteKey(q.question);
}

void ZorvGameController::PlayOneShot(const engine::AudioClip& clip) {
    if (clip.empty() || !soundSource) return;
    if (auto* source = soundSource->GetComponent<engine::AudioSource>()) source->PlayOneShot(clip);
}

// Null clears the selection, which AskQuestion and ResetQuestion use to leave no button
// highlighted.
void ZorvGameController::Select(engine::GameObject* go) {
    if (eventSystem) eventSystem->SetSelectedGameObject(go);
}

// Tested on the current selection: a first selection set once would stop the arrows from
// ever moving past the first answer.
bool ZorvGameController::NothingSelected() const {
    return !eventSystem || eventSystem->currentSelectedGameObject() == nullptr;
}

// Takes the first button in list order that is visible and still open to a choice. If there is
// none, the selection stays as it is.
void ZorvGameController::SelectFirstInteractable() {
    for (const auto& t : answerObjects) {
        if (!t || !t->gameObject().activeInHierarchy()) continue;
        auto* b = t->gameObject().GetComponent<engine::Button>();
        if (b && b->interactable) {
            Select(&t->gameObject());
            return;
        }
    }
}

void ZorvGameController::ShowBonus() {
    SetText(Child(bonusObject, "Text"), Whole(bonus));
}

// questionLimitCount is the number of the question on screen, counted from 1, because AskQuestion
// raises it when it shows one. At 0 no question has been counted yet, and child 0 is the template.
void ZorvGameController::ColourTab(const glm::vec4& colour) {
    if (!progressObject || questionLimitCount < 1) return;
    // The template stays the first child; tab n is child n.
    if (questionLimitCount >= progressObject->childCount()) return;
    engine::GameObject& tab = progressObject->GetChild(questionLimitCount);
    if (auto* image = tab.GetComponent<engine::Image>()) image->color = colour;
}

// ---------------------------------------------------------------------------------------
// Scene start

void ZorvGameController::Start() {
    eventSystem = engine::Ref<engine::EventSystem>(engine::EventSystem::current(world()));
    for (auto* canvas : {&gameOverCanvas, &victoryCanvas, &largerImageCanvas})
        SetActive(ObjectOf(*canvas), false);
    // The key starts with the scene's name, so each scene has a high score of its own.
    if (auto* store = world().Service<engine::KeyValueStore>())
        highScore = store->GetFloat(world().activeScene().name() + "HighScore", 0.0f);

    engine::World& w = world();
    timerIcon = engine::Ref<engine::GameObject>(w.FindActive("TimerIcon"));
    if (engine::GameObject* bar = w.FindActive("TimerIcon/Bar"))
        timerBar = engine::Ref<engine::Image>(bar->GetComponent<engine::Image>());
    if (engine::GameObject* text = w.FindActive("TimerIcon/Text"))
        timerText = engine::Ref<engine::Text>(text->GetComponent<engine::Text>());
    timerAnimated = engine::Ref<engine::GameObject>(w.FindActive("TimerAnimated"));
    playersObject = engine::Ref<engine::GameObject>(w.FindActive("PlayersObject"));

    // A global time is filled in once for the whole quiz; without one, AskQuestion sets the time
    // anew for each question.
    if (globalTime > 0) timeLeft = globalTime;
    // Must come before SetNumberOfPlayers, which multiplies this default by the number of players.
    // The default is kept apart so that a later change of players does not multiply an already
    // multiplied value.
    defaultQuestionsPerGroup = questionsPerGroup;
    SetNumberOfPlayers(static_cast<float>(numberOfPlayers));

    SetText(Child(bonusObject, "Text"), "");
    SetText(Child(questionObject, "Text"), "");
    SetActive(Child(questionObject, "ButtonContinue"), false);
    SetActive(Child(questionObject, "ButtonPlaySound"), false);
    imageObject = engine::Ref<engine::GameObject>(Child(questionObject, "Image"));
    videoObject = engine::Ref<engine::GameObject>(Child(questionObject, "Video"));
    SetActive(imageObject.Get(), false);
    SetActive(videoObject.Get(), false);
    if (questionObject)
        if (auto* b = questionObject->gameObject().GetComponent<engine::Button>())
            b->setEnabled(false);

    // The answer buttons stay hidden until AskQuestion turns on as many as the question needs.
    for (const auto& t : answerObjects) {
        if (!t) continue;
        SetText(Child(t, "Text"), "");
        SetActive(Child(t, "Image"), false);
        t->gameObject().SetActive(false);
    }

    // With a start screen the quiz waits until something calls the StartGame operation; without
    // one it begins by itself.
    if (startCanvas)
        startCanvas->gameObject().SetActive(true);
    else
        StartSequence(StartGame());
}

void ZorvGameController::StartGameNow() {
    StartSequence(StartGame());
}

// Makes one numbered tab per question of the limit, as children of the progress object behind the
// template. StartGame must have found both objects and fixed the limit before this runs.
void ZorvGameController::MakeProgressTabs() {
    if (!progressObject || !progressTabObject) return;
    engine::GameObject& tab = *progressTabObject;
    for (int i = 1; i <= questionLimit; ++i) {
        engine::GameObject* copy = world().scenes().Instantiate(tab, progressObject.Get());
        if (!copy) break;
        copy->setName(tab.name() + std::to_string(i));
        copy->transform().localScale = glm::vec3(1.0f);
        copy->transform().localPosition = glm::vec3(1.0f);
        SetText(copy->Find("Text"), std::to_string(i));
    }
    // Update uses the cell width to work out how far the row has to slide for each question.
    if (auto* grid = progressObject->GetComponent<engine::GridLayoutGroup>())
        progressTabSize = grid->cellSize.x;
    // The template is hidden rather than removed, so it keeps its place as child 0 and ColourTab
    // can use the question's number as the child index.
    tab.SetActive(false);
}

engine::Sequence ZorvGameController::StartGame() {
    isGameOver = false;
    // Below 1 there is no question before the first to start from.
    currentQuestion = std::max(firstQuestion, 1) - 2;
    questionCount = 0;
    // Opens the list again for ReadQuestionList, which takes no new questions once this flag is
    // set.
    ordered_ = false;

    engine::World& w = world();
    progressObject = engine::Ref<engine::GameObject>(w.FindActive("ProgressObject"));
    progressTabObject = engine::Ref<engine::GameObject>(w.FindActive("ProgressObject/Tab"));
    progressTextObject = engine::Ref<engine::GameObject>(w.FindActive("ProgressObject/Text"));

    // Found by class name and read through reflection, so this file needs neither the source's
    // header nor its type.
    dynamicXML = engine::Ref<engine::Behaviour>(FindSource(w));
    if (engine::Behaviour* source = dynamicXML.Get()) {
        const nlohmann::json type = FieldValue(*source, "addressType");
        std::string name = "Online";
        if (type.is_string()) name = type.get<std::string>();
        // The field may be encoded as a name or as a number; for a number, 1 stands for Local and
        // the rest keep the default.
        if (type.is_number_integer() && type.get<int>() == 1) name = "Local";
        const nlohmann::json timeout = FieldValue(*source, "xmlLoadTimeout");
        const float wait = timeout.is_number() ? timeout.get<float>() : 1.0f;
        // The message only starts the fetch. The list arrives through SetQuestions or
        // ReadQuestionList while this sequence waits below.
        w.SendMessage(source->gameObject(), "GetXMLFromAddress", engine::Value(name));
        // The full time is waited even if the list arrives sooner.
        co_await engine::Seconds(wait);
    }

    // Runs after the wait, so questions made by a CategoryMath on this object replace both the
    // scene's own and the fetched ones.
    if (auto* math = gameObject().GetComponent<CategoryMath>()) {
        questions = math->questions;
        currentCategory = math->categoryName;
    }
    co_await engine::NextFixedStep();

    // A setting of the quiz overrides the value of each question only when it is set: an empty
    // text or a 0 leaves the question's own. This must precede the sorting, which goes by bonus;
    // with quizBonus set all bonuses are equal and the list forms a single group.
    for (Question& q : questions) {
        if (!quizFollowup.empty()) q.followup = quizFollowup;
        if (quizTime > 0) q.time = quizTime;
        if (quizBonus > 0) q.bonus = quizBonus;
    }
    // Clamped only now that the questions are known, so a list that came in meanwhile
    // gets its whole limit.
    questionLimit = std::clamp(questionLimit, 0, static_cast<int>(questions.size()));
    // Follows the clamp because it makes a tab for each question allowed: a limit of 10 over 6
    // questions was cut to 6 and gives 6 tabs. A limit of 0 gives none, and AskQuestion then does
    // not count towards a limit.
    MakeProgressTabs();
    if (progressTextObject) {
        questionLimitCount = 0;
        SetText(progressTextObject.Get(),
                std::to_string(questionLimitCount) + "/" + std::to_string(questionLimit));
    }

    SetQuestionList();
    // From here on currentQuestion refers to places in this order, so ReadQuestionList must not
    // change the list any more.
    ordered_ = true;
    if (questions.empty()) {
        // Nothing to ask is not a quiz won.
        world().log().Warning(kNoQuestions);
        SetText(Child(questionObject, "Text"), kNoQuestions);
        co_return;
    }
    StartSequence(AskQuestion(true));
}

// ---------------------------------------------------------------------------------------
// Ordering

void ZorvGameController::ShuffleQuestions(std::vector<Question>& list) {
    // Each place i is swapped with one drawn from i to n - 1, so an item already placed does not
    // move again. An empty list skips the loop.
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n; ++i)
        std::swap(list[static_cast<std::size_t>(i)],
                  list[static_cast<std::size_t>(world().random().Range(i, n))]);
}

void ZorvGameController::ShuffleAnswers(std::vector<Answer>& list) {
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n; ++i)
        std::swap(list[static_cast<std::size_t>(i)],
                  list[static_cast<std::size_t>(world().random().Range(i, n))]);
}

void ZorvGameController::SetQuestionList() {
    // The shuffle has to come before the sort, or it would undo the order by bonus. std::sort does
    // not promise to keep the order of equal elements, so questions of the same bonus may come out
    // in any order. Without sorting, the whole list is one group: 20 questions make
    // questionsPerGroup 20.
    if (randomizeQuestions) ShuffleQuestions(questions);
    if (sortQuestions)
        std::sort(questions.begin(), questions.end(),
                  [](const Question& a, const Question& b) { return a.bonus < b.bonus; });
    else
        questionsPerGroup = static_cast<int>(questions.size());
}

// ---------------------------------------------------------------------------------------
// Asking

engine::Sequence ZorvGameController::AskQuestion(bool /*animateQuestion*/) {
    // Works in two parts: the loop moves currentQuestion to the next question to ask, with waits
    // for the animation, and the rest fills the screen without waiting and then opens the question
    // for answers.
    const int n = static_cast<int>(questions.size());
    // Used questions are skipped round this loop; it ends, since every pass moves on and
    // the marks are cleared once the end of the list is passed.
    for (;;) {
        // Tested again after the waits below as well, since the quiz can be won or lost while this
        // sequence sleeps.
        if (isGameOver) co_return;
        askingQuestion = true;
        bool questionIsUsed = false;
        // questionCount holds the right answers given in the current group. Asked() is part of the
        // test because the branch below reads the current question's bonus, and there is none at
        // index -1 or past the end.
        const bool groupDone = questionCount >= questionsPerGroup && Asked() != nullptr;
        if (groupDone) {
            const float groupBonus = Asked()->bonus;
            // Leaves the group by stepping to the first question worth more. With bonuses 10, 10,
            // 10, 20, 20 and two per group, a group finished at index 1 passes index 2 and stops
            // at 3. Without a higher bonus it runs to the end of the list.
            while (currentQuestion < n &&
                   questions[static_cast<std::size_t>(currentQuestion)].bonus <= groupBonus) {
                ++currentQuestion;
                if (currentQuestion >= n) break;
                if (dontRepeatQuestions &&
                    MarkedAsked(questions[static_cast<std::size_t>(currentQuestion)].question))
                    questionIsUsed = true;
            }
            // Only half the clip is waited for, so the new text appears in the middle of the
            // movement.
            if (!animationQuestion.empty() && questionObject) {
                PlayClip(&questionObject->gameObject(), animationQuestion);
                co_await engine::Seconds(
                    ClipLength(&questionObject->gameObject(), animationQuestion) * 0.5f);
            }
            questionCount = 0;
        } else {
            // StartGame leaves the index one before the first question: firstQuestion 1 gives -1,
            // which becomes 0 here, and firstQuestion 3 gives 1, which becomes 2.
            ++currentQuestion;
            // Only a quiz that skips asked questions starts over at the end of its list. Any other
            // keeps the index past the end and is won below.
            if (dontRepeatQuestions && currentQuestion >= n) {
                ClearMarks();
                SetText(Child(questionObject, "Text"), kResetText);
                co_await engine::Seconds(2.0);
                if (isGameOver) co_return;
                currentQuestion = 0;
            }
            if (const Question* q = Asked(); q && dontRepeatQuestions && MarkedAsked(q->question))
                questionIsUsed = true;
            // No animation for a question that is about to be skipped, so passing over several of
            // them costs no time on screen.
            if (!animationQuestion.empty() && !questionIsUsed && questionObject) {
                PlayClip(&questionObject->gameObject(), animationQuestion);
                co_await engine::Seconds(
                    ClipLength(&questionObject->gameObject(), animationQuestion) * 0.5f);
            }
        }
        if (isGameOver) co_return;
        if (questionIsUsed) continue;
        break;
    }

    if (currentQuestion >= static_cast<int>(questions.size()) || currentQuestion < 0) {
        StartSequence(Victory(0));
        co_return;
    }
    // The limit ends the quiz before a question past it is shown or marked.
    if (questionLimit >= 1 && questionLimitCount >= questionLimit) {
        StartSequence(Victory(0));
        co_return;
    }

    // The reference stays valid because nothing below waits, so no new list can come in between. A
    // co_await added further down would need the question fetched again. It is not const because
    // the answers are shuffled in place.
    Question& q = questions[static_cast<std::size_t>(currentQuestion)];
    SetText(Child(questionObject, "Text"), q.question);
    // Marked when shown, not when answered, so a question left unanswered also counts as asked.
    // This happens even without dontRepeatQuestions.
    MarkAsked(q.question);
    if (engine::GameObject* play = Child(questionObject, "ButtonPlaySound")) {
        play->SetActive(!q.sound.empty());
        if (!q.sound.empty()) PlayQuestionSound();
    }

    // The panel's button has two uses: here it opens the large picture, and in ShowResult it leads
    // on from the follow-up text. Each use removes the other's listeners first, so a press does
    // just one thing.
    engine::Button* panelButton =
        questionObject ? questionObject->gameObject().GetComponent<engine::Button>() : nullptr;
    if (q.image.empty()) {
        SetActive(imageObject.Get(), false);
        SetActive(videoObject.Get(), false);
        if (panelButton) panelButton->setEnabled(false);
    } else {
        SetActive(videoObject.Get(), false);
        if (engine::GameObject* image = imageObject.Get()) {
            image->SetActive(true);
            if (auto* img = image->GetComponent<engine::Image>()) img->sprite = q.image;
            // A zoom of 50 sets the offsets to -50 and 50, which makes the picture 100 units wider
            // and higher than at zero offsets. RevealImage brings them back to 0 once the question
            // is closed.
            if (imageCloseupZoom > 0)
                if (auto* rt = image->GetComponent<engine::RectTransform>()) {
                    rt->offsetMin = glm::vec2(-imageCloseupZoom);
                    rt->offsetMax = glm::vec2(imageCloseupZoom);
                }
        }
        if (questionObject) {
            if (!panelButton)
                panelButton = questionObject->gameObject().AddComponent<engine::Button>();
            // One opener, however many pictured questions came before.
            panelButton->RemoveAllListeners();
            panelButton->AddListener([this] {
                ShowLargerImage(largerImageCanvas ? &largerImageCanvas->gameObject() : nullptr);
            });
            panelButton->setEnabled(true);
        }
    }

    // A global time runs on from question to question and must not be refilled here.
    if (globalTime <= 0) timeLeft = q.time;

    // Clears what the last question left, since the loop below turns a picture on where an answer
    // has one but does not turn it off.
    for (const auto& t : answerObjects) {
        if (!t) continue;
        SetText(Child(t, "Text"), "");
        SetActive(Child(t, "Image"), false);
    }
    // The stored answers themselves are shuffled, so button i and answer i still belong together
    // and ChooseAnswer and PlayAnswerSound can use the button's index directly.
    if (randomizeAnswers) ShuffleAnswers(q.answers);

    // With four buttons and three answers the fourth button is hidden; with six answers the last
    // two have no button.
    for (std::size_t i = 0; i < answerObjects.size(); ++i) {
        const auto& t = answerObjects[i];
        if (!t) continue;
        engine::GameObject& button = t->gameObject();
        if (i >= q.answers.size()) {
            button.SetActive(false);
            continue;
        }
        if (!button.activeSelf()) button.SetActive(true);
        if (!animationShow.empty()) PlayClip(&button, animationShow);
        // ChooseAnswer and ShowResult switch buttons off, so each one is opened again for the new
        // question.
        if (auto* b = button.GetComponent<engine::Button>()) b->interactable = true;
        const Answer& a = q.answers[i];
        SetText(button.Find("Text"), a.answer);
        SetActive(button.Find("ButtonPlaySound"), !a.sound.empty());
        if (engine::GameObject* image = button.Find("Image"); image && !a.image.empty()) {
            image->SetActive(true);
            if (auto* img = image->GetComponent<engine::Image>()) img->sprite = a.image;
        }
    }

    // `bonus` still holds what the last question left, so this must come before the assignment.
    // When that is more than the new question is worth, as when the list starts over from 20 back
    // to 10, the count of right answers starts afresh.
    if (bonus > q.bonus) questionCount = 0;
    bonus = q.bonus;
    // Runs the bonus clip backwards; a right answer plays it forwards in ChooseAnswer.
    if (bonusObject) PlayClipAtSpeed(&bonusObject->gameObject(), -1.0f);
    ShowBonus();

    // Set only now that the time, the bonus and the buttons belong to the new question, because
    // from here on the countdown runs and answers are accepted.
    timerRunning = true;
    open_ = true;
    if (keyboardControls) {
        if (!answerObjects.empty() && answerObjects[0]) Select(&answerObjects[0]->gameObject());
    } else {
        Select(nullptr);
    }
    PlayOneShot(soundQuestion);

    // Raised after the test above, so the count tells how many questions were shown. With a limit
    // of 5, the fifth is shown at count 4, and the next call finds 5 and ends the quiz as won.
    if (questionLimit >= 1) {
        ++questionLimitCount;
        SetText(progressTextObject.Get(),
                std::to_string(questionLimitCount) + "/" + std::to_string(questionLimit));
    }
}

// The index names both the button and the answer. A right answer closes the question at once,
// while a wrong one costs bonus and time and leaves it open until maximumMistakes is reached.
void ZorvGameController::ChooseAnswer(int answerIndex) {
    // Only a question on screen and open takes answers, and each button once.
    if (!askingQuestion || !open_ || isGameOver) return;
    const Question* q = Asked();
    if (!q || answerIndex < 0 || answerIndex >= static_cast<int>(q->answers.size())) return;
    // The button may be absent while the answer exists. The choice still counts then, only without
    // a clip and without the test for a button already used.
    engine::GameObject* button =
        answerIndex < static_cast<int>(answerObjects.size()) &&
                answerObjects[static_cast<std::size_t>(answerIndex)]
            ? &answerObjects[static_cast<std::size_t>(answerIndex)]->gameObject()
            : nullptr;
    engine::Button* b = button ? button->GetComponent<engine::Button>() : nullptr;
    if (b && !b->interactable) return;
    const Answer& a = q->answers[static_cast<std::size_t>(answerIndex)];

    if (a.isCorrect) {
        ++questionCount;
        if (button && !animationCorrect.empty()) PlayClip(button, animationCorrect);
        if (progressObject && progressTabObject) {
            ++correctAnswers;
            ColourTab(kTabRight);
        }
        if (bonusObject) PlayClipAtSpeed(&bonusObject->gameObject(), 1.0f);
        // scoreCount is the goal; Update counts the shown score up to it and checks for victory on
        // the way.
        if (Player* p = Current()) p->scoreCount += bonus;
        // The total grows with the time left so that the bar's share never exceeds 1: with 60 in
        // total, 58 left and a bonus of 5, both become 63.
        if (globalTime > 0) {
            timeLeft += timeBonus;
            if (timeLeft > globalTime) globalTime = timeLeft;
        }
        PlayOneShot(soundCorrect);
        ShowResult(true);
        return;
    }

    if (button && !animationWrong.empty()) PlayClip(button, animationWrong);
    // Comes before the new selection, so that SelectFirstInteractable passes over this button.
    if (b) b->interactable = false;
    // Only for keys: a touch player would read a highlight as a hint.
    if (keyboardControls &&
        (NothingSelected() || eventSystem->currentSelectedGameObject() == button))
        SelectFirstInteractable();
    if (progressTabObject) ColourTab(kTabWrong);
    // Each wrong answer shrinks what is left: a bonus of 100 with a bonusLoss of 0.5 falls to 50,
    // then to 25. The time taken off may bring timeLeft below 0, which UpdateTime handles.
    bonus *= bonusLoss;
    timeLeft -= timeLoss;
    ShowBonus();
    ++mistakeCount;
    // With maximumMistakes 2 the first wrong answer ends here with the question still open, and
    // the second goes on to cost a life. At 1 or less the first one already does.
    if (mistakeCount < maximumMistakes) {
        // The next player gets the same question, at the lowered bonus and without the buttons
        // already tried.
        if (playInTurns) PassTurn();
        PlayOneShot(soundWrong);
        return;
    }
    bonus = 0;
    ShowBonus();
    // The life must be taken before Updatelives looks at it. If it was the last, the quiz ends
    // there, and the AskQuestion that follows from ShowResult stops at isGameOver.
    if (Player* p = Current()) p->lives -= 1;
    Updatelives();
    ShowResult(false);
    PlayOneShot(soundWrong);
}

// Closes the question for both outcomes and for a time that ran out. It ends either in
// ResetQuestion or, where the question has a follow-up text, in a wait for the player to press the
// panel.
void ZorvGameController::ShowResult(bool /*isCorrectAnswer*/) {
    mistakeCount = 0;
    // The flags are cleared first, so no further answer is taken and the countdown cannot run out
    // a second time for the same question.
    askingQuestion = false;
    timerRunning = false;
    open_ = false;
    SetActive(ObjectOf(largerImageCanvas), false);
    engine::Button* panelButton =
        questionObject ? questionObject->gameObject().GetComponent<engine::Button>() : nullptr;
    if (panelButton) panelButton->setEnabled(false);
    if (imageCloseupZoom > 0 && imageObject) StartSequence(RevealImage(1.0f));

    const Question* q = Asked();
    if (!q) return;
    // With showCorrectAnswer the right answers are selected and keep their look, while the other
    // buttons are switched off. Without it all of them are switched off, so the right one is not
    // given away.
    for (std::size_t i = 0; i < answerObjects.size() && i < q->answers.size(); ++i) {
        if (!answerObjects[i]) continue;
        engine::GameObject& go = answerObjects[i]->gameObject();
        if (q->answers[i].isCorrect && showCorrectAnswer)
            Select(&go);
        else if (auto* b = go.GetComponent<engine::Button>())
            b->interactable = false;
    }
    // Nothing moves on by itself here: the press on the panel calls SkipQuestion, which starts the
    // ResetQuestion that the other path starts directly. The old listeners go first, or the press
    // would also open the large picture.
    if (!q->followup.empty()) {
        SetText(Child(questionObject, "Text"), q->followup);
        if (questionObject) {
            if (!panelButton)
                panelButton = questionObject->gameObject().AddComponent<engine::Button>();
            panelButton->setEnabled(true);
            panelButton->RemoveAllListeners();
            panelButton->AddListener([this] { SkipQuestion(); });
            Select(&questionObject->gameObject());
        }
        return;
    }
    StartSequence(ResetQuestion(0.5f));
}

// Takes the answers off the screen and asks the next question. Wrong answers leave at once and,
// with showCorrectAnswer, the right ones follow one by one, each after being highlighted for half
// a second.
engine::Sequence ZorvGameController::ResetQuestion(float delay) {
    const Question* q = Asked();
    const std::size_t answers = q ? q->answers.size() : 0;
    for (std::size_t i = 0; i < answerObjects.size() && i < answers; ++i) {
        if (!answerObjects[i] || animationHide.empty()) continue;
        if (showCorrectAnswer && q->answers[i].isCorrect) continue;
        // Queued, so that the clip for a right or wrong choice still plays to its end.
        QueueClip(&answerObjects[i]->gameObject(), animationHide);
    }
    if (showCorrectAnswer) {
        for (std::size_t i = 0; i < answerObjects.size() && i < answers; ++i) {
            // The list may have been replaced during the wait; read it afresh.
            const Question* now = Asked();
            if (!now || i >= now->answers.size() || !now->answers[i].isCorrect) continue;
            if (!answerObjects[i]) continue;
            Select(&answerObjects[i]->gameObject());
            co_await engine::Seconds(0.5);
            // The button is tested again because it may have been removed during the half second.
            if (answerObjects[i] && !animationHide.empty())
                PlayClip(&answerObjects[i]->gameObject(), animationHide);
        }
    }
    // A recording still playing is heard to its end: with 3.2 seconds left the wait is 3.2 seconds
    // instead of `delay`. Update counts soundPlayTime down.
    co_await engine::Seconds(soundPlayTime > 0 ? soundPlayTime : delay);
    // The turn passes after each question, in addition to the passes ChooseAnswer makes on wrong
    // answers that leave the question open.
    if (numberOfPlayers >= 1 && playInTurns) PassTurn();
    Select(nullptr);
    StartSequence(AskQuestion(true));
}

// Removing the listeners first keeps a second press on the panel from starting another
// ResetQuestion, which would ask two questions at once.
void ZorvGameController::SkipQuestion() {
    if (questionObject)
        if (auto* b = questionObject->gameObject().GetComponent<engine::Button>())
            b->RemoveAllListeners();
    StartSequence(ResetQuestion(0.5f));
}

// ---------------------------------------------------------------------------------------
// Countdown, score and lives

void ZorvGameController::UpdateTime() {
    // The countdown needs one of the two timer objects. In a scene without either, this returns
    // before the test for time run out, so time does not end a question.
    if (!timerIcon && !timerAnimated) return;
    const Question* q = Asked();
    const float questionTime = q ? q->time : 0.0f;
    // A question without time is untimed: it waits for its answer.
    const bool timed = globalTime > 0 || questionTime > 0;
    const float total = globalTime > 0 ? globalTime : questionTime;
    const float dt = world().time().deltaTime();

    // Shows the share of time left, such as 0.25 for 5 of 20 seconds. Between questions with their
    // own time, and for untimed ones, the bar fills up again smoothly.
    if (engine::Image* bar = timerBar.Get()) {
        if (globalTime > 0)
            bar->setFillAmount(timeLeft / globalTime);
        else if (timerRunning && questionTime > 0)
            bar->setFillAmount(timeLeft / questionTime);
        else
            bar->setFillAmount(Ease(bar->fillAmount, 1.0f, dt * 10.0f));
    }
    if (engine::Text* text = timerText.Get())
        text->text =
            (timerRunning && timed) || globalTime > 0 ? Whole(std::max(timeLeft, 0.0f)) : "";
    if (engine::GameObject* animated = timerAnimated.Get()) {
        // A clip already playing, such as the one for time run out, is left alone, since posing
        // the progress clip would replace it. Otherwise the clip serves as a gauge: with 5 of 20
        // seconds left it is shown at three quarters of its length.
        if (!IsClipPlaying(animated)) {
            const float length = ClipLength(animated, kProgressClip);
            if ((timerRunning && timed) || globalTime > 0)
                PoseClip(animated, kProgressClip, (1.0f - timeLeft / total) * length);
            else
                PoseClip(animated, kProgressClip,
                         Ease(ClipTime(animated, kProgressClip), 1.0f, dt * 10.0f));
        }
    }

    // `timed` is needed because an untimed question starts with timeLeft 0 and would otherwise run
    // out on its first frame.
    if (timeLeft <= 0 && timerRunning && timed) {
        // The end of the global time loses the whole quiz, whereas a question's own time costs the
        // current player a life and closes that question only.
        if (globalTime > 0) {
            timerRunning = false;
            open_ = false;
            StartSequence(GameOver(0));
        } else {
            if (Player* p = Current()) p->lives -= 1;
            Updatelives();
            ShowResult(false);
        }
        if (timerIcon) PlayDefaultClip(timerIcon.Get());
        // The clips are stopped first so that the one for time run out takes over from the
        // progress pose.
        if (engine::GameObject* animated = timerAnimated.Get()) {
            StopClips(animated);
            PlayClip(animated, kTimeUpClip);
        }
        PlayOneShot(soundTimeUp);
    }
}

// Works on the score as shown, not on scoreCount, so the quiz is won when the counter on screen
// reaches the goal. A goal of 0 or less turns this off.
void ZorvGameController::UpdateScore() {
    Player* p = Current();
    if (!p) return;
    if (p->scoreText) SetText(&p->scoreText->gameObject(), Whole(p->score));
    if (scoreToVictory > 0 && p->score >= scoreToVictory && !isGameOver) StartSequence(Victory(0));
}

// Lives end the quiz only for a player with a livesBar; without one they may fall to 0 and below
// and the quiz goes on.
void ZorvGameController::Updatelives() {
    Player* p = Current();
    if (p && p->livesBar && p->lives <= 0 && !isGameOver) StartSequence(GameOver(0));
}

engine::Sequence ZorvGameController::GameOver(float /*delay*/) {
    return End(false);
}

engine::Sequence ZorvGameController::Victory(float /*delay*/) {
    return End(true);
}

engine::Sequence ZorvGameController::End(bool won) {
    // The first outcome wins; a later one changes nothing.
    if (isGameOver) co_return;
    // Set before the wait, so that a second outcome started in the meantime finds it and changes
    // nothing.
    isGameOver = true;
    timerRunning = false;
    open_ = false;
    askingQuestion = false;
    co_await engine::NextFrame();
    engine::Ref<engine::Transform> canvas = won ? victoryCanvas : gameOverCanvas;
    // Without a screen for this outcome the sequence stops here: the quiz object stays active and
    // the game manager is not called.
    if (!canvas) co_return;
    canvas->gameObject().SetActive(true);
    world().log().Print(won ? "won" : "lost");
    engine::Ref<engine::GameObject> gm = GM;
    // No co_await may be added below this call: the sequence would be stopped at that point and
    // the manager would not hear the result.
    gameObject().SetActive(false);
    // The deactivation stops this sequence only after the step returns.
    auto* manager = gm ? gm->GetComponent<mission::GameManagerBase>() : nullptr;
    if (!manager) throw engine::NullReferenceError("the quiz's GM has no game manager");
    if (won)
        manager->onSuccess();
    else
        manager->onFail();
}

void ZorvGameController::Restart() {
    world().scenes().LoadScene(world().activeScene().name());
}

void ZorvGameController::MainMenu() {
    world().scenes().LoadSceneAsync(mainMenuLevelName);
}

// ---------------------------------------------------------------------------------------
// Players

void ZorvGameController::SetNumberOfPlayers(float setValue) {
    // The number arrives as a float and is rounded, so 2.6 means 3 players. A group grows with it,
    // to give each player the same number of questions: 2 per group and 3 players make 6.
    numberOfPlayers = static_cast<int>(std::lround(setValue));
    questionsPerGroup = defaultQuestionsPerGroup * numberOfPlayers;
    if (startCanvas)
        SetText(Child(startCanvas, "NumberOfPlayers/HandleSlideArea/Handle/Text"),
                std::to_string(numberOfPlayers) + " PLAYERS");
    UpdatePlayers();
}

// Cuts the number of players to those in the list and sets up each of them. The scores start from
// 0 again, so it belongs before the quiz and not into the middle of one.
void ZorvGameController::UpdatePlayers() {
    numberOfPlayers = std::min(numberOfPlayers, static_cast<int>(players.size()));
    for (std::size_t i = 0; i < players.size(); ++i) {
        if (!playersObject) continue;
        const bool taking = static_cast<int>(i) < numberOfPlayers;
        // A player who takes no part gets -1, which sets them apart from one who has not scored
        // yet. Child i of the players object belongs to player i.
        players[i].score = taking ? 0.0f : -1.0f;
        if (static_cast<int>(i) < playersObject->childCount())
            playersObject->GetChild(static_cast<int>(i)).SetActive(taking);
    }
    if (players.empty()) {
        world().log().Print(kNoPlayers);
        return;
    }
    // UpdateScore and Updatelives work on the current player, so the turn is passed through all
    // those taking part and put back to 0 afterwards. Player 0 is set up even when the number is
    // 0.
    for (int i = std::max(numberOfPlayers, 1) - 1; i >= 0; --i) {
        currentPlayer = i;
        UpdateScore();
        Player& p = players[static_cast<std::size_t>(i)];
        // Filled before Updatelives, which would otherwise see the old lives and could end the
        // quiz.
        p.lives = lives;
        Updatelives();
        if (p.nameText)
            if (engine::Text* t = TextOf(&p.nameText->gameObject())) {
                t->text = p.name;
                t->color = p.color;
            }
    }
    currentPlayer = 0;
    const Player& first = players[0];
    // Measures the width of one life from the full bar: 300 units for 3 lives give 100. The test
    // for lives above 0 also keeps the division valid.
    if (first.livesBar && first.lives > 0)
        if (auto* rt = first.livesBar->gameObject().GetComponent<engine::RectTransform>())
            livesBarWidth = (rt->offsetMax.x - rt->offsetMin.x) / first.lives;
}

void ZorvGameController::SetQuestions(std::vector<Question> list) {
    // Pointers and references into the old list, such as those from Asked(), are no longer valid
    // after this.
    questions = std::move(list);
}

void ZorvGameController::SetCategoryName(std::string name) {
    currentCategory = std::move(name);
}

// Returns the result as read, even when the quiz does not take the questions over. The caller can
// therefore keep the list for a later quiz.
QuestionList::ReadResult ZorvGameController::ReadQuestionList(std::string_view text, bool append) {
    auto result = QuestionList::Read(text, static_cast<int>(answerObjects.size()));
    if (!result.ok) {
        world().log().Error("The question list was not read: " + result.error);
        return result;
    }
    for (const std::string& w : result.warnings)
        world().log().Warning(w);
    // A list without questions, or one that comes after the quiz has ordered its own,
    // leaves the quiz as it is.
    if (result.questions.empty() || ordered_) return result;
    // The old questions go only once the new list is known to have some, so a refused or empty
    // list does not leave the quiz without questions.
    if (!append) questions.clear();
    // Copied rather than moved, as the caller still needs the questions in the result.
    questions.insert(questions.end(), result.questions.begin(), result.questions.end());
    return result;
}

// ---------------------------------------------------------------------------------------
// Every frame

void ZorvGameController::Update() {
    const float dt = world().time().deltaTime();
    // Slides the row of tabs towards the current one. With tabs 100 wide and question 3 the goal
    // is 100 * (0.5 - 3) = -250, which centres the third of a row of tabs laid edge to edge from
    // 0.
    if (progressObject && progressTabObject) {
        glm::vec3& p = progressObject->transform().localPosition;
        p.x = Ease(p.x, progressTabSize * (0.5f - static_cast<float>(questionLimitCount)),
                   dt * 10.0f);
    }
    // The row of players slides until the current player's name is within half a unit of the bonus
    // display. The goals lie 200 apart: -100 for player 0, -300 for player 1.
    if (Player* p = Current()) {
        if (playersObject && p->nameText && bonusObject &&
            std::abs(p->nameText->position().x - bonusObject->position().x) > 0.5f) {
            glm::vec3& pos = playersObject->transform().localPosition;
            pos.x = Ease(pos.x, -200.0f * static_cast<float>(currentPlayer) - 100.0f, dt * 10.0f);
        }
        // Rounding up keeps the counter whole and lets it arrive: from 99 towards 100 a step of
        // 0.2 gives 99.2 and so 100, where plain easing would only creep closer.
        if (p->score < p->scoreCount) {
            p->score = std::ceil(Ease(p->score, p->scoreCount, dt * 10.0f));
            UpdateScore();
        }
        // A bar with a \"Text\" child shows the lives as a number. Any other bar changes its width
        // instead: at 100 units per life, 2 lives ease towards 200. Negative lives count as 0, so
        // the width does not turn negative.
        if (engine::Image* bar = p->livesBar.Get()) {
            if (engine::GameObject* text = bar->gameObject().Find("Text"))
                SetText(text, Whole(p->lives));
            else if (auto* rt = bar->gameObject().GetComponent<engine::RectTransform>()) {
                const float width = rt->offsetMax.x - rt->offsetMin.x;
                rt->offsetMax.x = rt->offsetMin.x +
                                  Ease(width, std::max(p->lives, 0.0f) * livesBarWidth, dt * 8.0f);
            }
        }
    }
    if (!isGameOver) {
        const engine::Input& in = world().input();
        const bool keys = in.GetAxis("Horizontal") != 0 || in.GetAxis("Vertical") != 0 ||
                          in.GetKey("Left") || in.GetKey("Right") || in.GetKey("Up") ||
                          in.GetKey("Down");
        if (keys) {
            keyboardControls = true;
            // Gives the keys a starting point, but only while a question is open and nothing is
            // selected, so a selection the player has moved is kept.
            if (open_ && NothingSelected()) SelectFirstInteractable();
        }
        // Tested after the keys, so the pointer wins when both are used in the same frame.
        if (in.GetAxis("Mouse X") != 0 || in.GetAxis("Mouse Y") != 0 || in.pointerPressed())
            keyboardControls = false;
    }
    // What is left of the recording now playing. While it is above 0 no other recording starts,
    // and ResetQuestion waits for it.
    if (soundPlayTime > 0) soundPlayTime -= dt;

    if (!isGameOver) {
        // Lowered before UpdateTime, so that time running out is noticed in the same frame.
        if (timeLeft > 0 && timerRunning) timeLeft -= dt;
        UpdateTime();
    }
}

// ---------------------------------------------------------------------------------------
// Pictures and recordings

void ZorvGameController::ShowLargerImage(engine::GameObject* canvas) {
    // Needs a screen and throws without one; the picture button set up in AskQuestion passes null
    // when largerImageCanvas is not set.
    if (!canvas) throw engine::NullReferenceError("no full-size picture screen");
    canvas->SetActive(true);
    const Question* q = Asked();
    // The screen is already open at this point, so without a picture to show it keeps what it held
    // before.
    if (!q || q->image.empty()) return;
    SetActive(canvas->Find("Video"), false);
    if (engine::GameObject* image = canvas->Find("Image")) {
        image->SetActive(true);
        if (auto* img = image->GetComponent<engine::Image>()) img->sprite = q->image;
    }
}

// Eases the enlarged picture back to its normal size over revealTime seconds, in fixed steps. At a
// step of 0.02 s each one takes a fifth of the remaining offset: 50, 40, 32 and so on.
engine::Sequence ZorvGameController::RevealImage(float revealTime) {
    if (imageCloseupZoom <= 0 || !imageObject) co_return;
    engine::Ref<engine::GameObject> image = imageObject;
    float t = revealTime;
    while (t > 0) {
        co_await engine::NextFixedStep();
        // The picture may have been removed during the wait.
        if (!image) co_return;
        const float dt = world().time().fixedDeltaTime();
        if (auto* rt = image->GetComponent<engine::RectTransform>()) {
            // The x value serves for both axes, which works because AskQuestion sets them equal.
            rt->offsetMin = Ease(rt->offsetMin.x, 0.0f, dt * 10.0f) * glm::vec2(1.0f);
            rt->offsetMax = Ease(rt->offsetMax.x, 0.0f, dt * 10.0f) * glm::vec2(1.0f);
        }
        t -= dt;
    }
    // Easing only comes near 0, so the offsets are set to it exactly at the end.
    if (auto* rt = image->GetComponent<engine::RectTransform>()) {
        rt->offsetMin = glm::vec2(0.0f);
        rt->offsetMax = glm::vec2(0.0f);
    }
}

void ZorvGameController::PlayQuestionSound() {
    const Question* q = Asked();
    // A recording is not started over another that is still playing, and without a tag there is no
    // source to play it. Both cases are passed over silently, but a tag that leads to no audio
    // source throws below.
    if (!q || soundPlayTime > 0 || soundSourceTag.empty() || q->sound.empty()) return;
    engine::GameObject* holder = world().FindWithTag(soundSourceTag);
    auto* source = holder ? holder->GetComponent<engine::AudioSource>() : nullptr;
    if (!source) throw engine::NullReferenceError("no audio source tagged " + soundSourceTag);
    source->PlayOneShot(q->sound);
    // Holds the next question back, through ResetQuestion, until the recording has been heard.
    soundPlayTime = SoundLength(world(), q->sound);
}

// Shares soundPlayTime with PlayQuestionSound, so the recordings of a question and of its answers
// do not overlap. The index is the button's, which matches the answers as AskQuestion shuffled
// them.
void ZorvGameController::PlayAnswerSound(int answerIndex) {
    const Question* q = Asked();
    if (!q || answerIndex < 0 || answerIndex >= static_cast<int>(q->answers.size())) return;
    const Answer& a = q->answers[static_cast<std::size_t>(answerIndex)];
    if (soundPlayTime > 0 || soundSourceTag.empty() || a.sound.empty()) return;
    engine::GameObject* holder = world().FindWithTag(soundSourceTag);
    auto* source = holder ? holder->GetComponent<engine::AudioSource>() : nullptr;
    if (!source) throw engine::NullReferenceError("no audio source tagged " + soundSourceTag);
    source->PlayOneShot(a.sound);
    soundPlayTime = SoundLength(world(), a.sound);
}

}  // namespace quiz
