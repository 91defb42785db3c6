// The search game's controller, one per scene. It builds each round (a grid of copies of
// the templates with a few copies of one target scattered over it), runs the clock with
// its hints and wrong-touch penalty, scores a won round and builds a denser one, and ends
// the game when the clock runs out. Finds arrive by the message "UpdateFoundObjects".
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"

namespace hiddenobject {

class KelmGameController : public engine::Behaviour {
  public:
    // A round never holds more: a tiny gap or a huge area would otherwise build for ever.
    static constexpr int kMaxGridCells = 10000;
    static constexpr int kMaxTargetCopies = 1000;

    std::vector<engine::Ref<engine::GameObject>> objectList;
    int hiddenObjectIndex = 0;
    // Also the container of the round's copies.
    engine::Ref<engine::GameObject> edgeTop;
    engine::Ref<engine::GameObject> edgeBottom;
    engine::Ref<engine::GameObject> edgeLeft;
    engine::Ref<engine::GameObject> edgeRight;
    // Grid spacing and the scale of every copy.
    float objectGap = 1.0f;
    float gapChange = 0.05f;
    float gapMinimum = 0.2f;
    float gapMargin = 0.0f;
    float areaWidth = 0.0f;
    float areaWidthCurrent = 0.0f;
    float areaHeight = 0.0f;
    float areaHeightCurrent = 0.0f;
    float objectClickRadius = 1.0f;
    glm::vec2 hiddenObjectsRange{1.0f, 3.0f};
    int numberOfHiddenObjects = 1;
    int foundObjects = 0;
    bool showIconsOnTop = false;
    float iconsGap = 1.5f;
    engine::Ref<engine::GameObject> topBar;
    engine::Ref<engine::GameObject> scoreBar;
    int totalScore = 0;
    engine::Ref<engine::GameObject> optionsScreen;
    engine::Ref<engine::GameObject> timeUpScreen;
    engine::Ref<engine::GameObject> gameOverScreen;
    float timeLeft = 30.0f;
    float timeChange = 5.0f;
    float timeLoss = 1.0f;
    float hintTime = 5.0f;
    float hintTimeCount = 0.0f;
    int timeBonus = 100;
    int timeBonusChange = 100;
    std::vector<std::string> victoryMessage;
    float nextRoundDelay = 4.0f;
    engine::AudioClip audioFind;
    engine::AudioClip audioWin;
    engine::AudioClip audioTimeup;
    engine::AudioClip audioHint;
    glm::vec2 objectFallSpeedX{-2.0f, 2.0f};
    glm::vec2 objectFallSpeedY{3.0f, 6.0f};
    // Degrees per second.
    glm::vec2 objectRotateSpeed{-5.0f, 5.0f};
    std::string screenIntroAnimation;
    std::string screenOutroAnimation;
    bool isPaused = true;
    int index = 0;

    void Start() override;
    void Update() override;

    void CreateLevel();
    void ClearObjects();
    void UpdateTimer();
    void PauseTimer();
    void StartTimer();
    void ChangeTimer(float changeValue);
    void Error();
    void ShowHint();
    // The timed sequences, started by these operations (messages reach them by name).
    void UpdateFoundObjects();
    void Win();
    void GameOver(float delay);
    void ToggleOptions();

    // Time ran out: from then on nothing the player does changes the game.
    bool timeIsUp() const { return timeUp_; }

    static void Describe(engine::ClassBuilder<KelmGameController>& c);

  private:
    engine::Sequence FoundSequence();
    engine::Sequence WinSequence();
    engine::Sequence GameOverSequence(float delay);
    engine::Sequence OptionsSequence();

    // Index of a uniformly drawn entry of a list of `count` (never `count` itself).
    int RandomIndex(std::size_t count);
    engine::GameObject* MakeCopy(engine::GameObject& original, glm::vec3 position);
    void Prepare(engine::GameObject& copy);
    void BuildGrid();
    void BuildTargets(engine::GameObject& target);
    void WriteFindText(engine::GameObject& target, engine::GameObject* lastCopy);
    void PlayOnce(const engine::AudioClip& clip);
    void WriteClock(const std::string& text);
    engine::GameObject* Icon(int number) const;

    bool timeUp_ = false;
    bool roundWon_ = false;
    engine::SequenceHandle options_;
};

}  // namespace hiddenobject
