/*
 * Builds search rounds, counts the finds in them and runs a clock that either carries the score
 * into a denser round or ends the game. Start measures the area and calls CreateLevel, which
 * resets the round's counters, lays the grid and then scatters the targets over it. Update drains
 * timeLeft and leaves it to UpdateTimer to notice that time is up. The last find leads to Win,
 * which after a pause calls CreateLevel and StartTimer again. timeUp_ is set once and never
 * cleared, and the find and win sequences check it again after their waits.
 */
#include "hiddenobject/KelmGameController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/IndexError.h"
#include "engine/core/World.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneManager.h"
#include "hiddenobject/ClipPlayer.h"
#include "hiddenobject/KelmAnimateColors.h"
#include "hiddenobject/KelmHiddenObject.h"
#include "hiddenobject/SceneText.h"
#include "hiddenobject/ScoreFormat.h"

namespace hiddenobject {

namespace {

constexpr const char* kGlassIcon = "Base/GlassIcon";
// Holds the find text during a round and a victory message after a won one; the next CreateLevel
// writes over it.
constexpr const char* kFindText = "Base/FindObjectText";
constexpr const char* kTimerText = "Base/TimerText";
constexpr const char* kTimerClock = "Base/TimerClock";
constexpr const char* kRoundScore = "Base/RoundScore";
// Looked up under scoreBar and under gameOverScreen, so both need a child at this path.
constexpr const char* kTotalScore = "Base/TotalScore";

// Every template in objectList must carry a KelmHiddenObject, because the result is dereferenced
// without a test.
KelmHiddenObject& HiddenOf(engine::GameObject& object) {
    engine::Ref<KelmHiddenObject> hidden = object.GetComponent<KelmHiddenObject>();
    return *hidden;
}

// BuildTargets names the icons with this and Icon finds them by it, so both must go through the
// same function. Numbers start at 0.
std::string IconName(int number) {
    return "HiddenIcon" + std::to_string(number);
}

}  // namespace

// The strings are the names by which messages reach the operations: KelmHiddenObject sends
// "UpdateFoundObjects", for example. Renaming one means changing its senders too, and the compiler
// will not point them out.
void KelmGameController::Describe(engine::ClassBuilder<KelmGameController>& c) {
    using K = KelmGameController;
    c.field("objectList", &K::objectList);
    c.field("hiddenObjectIndex", &K::hiddenObjectIndex);
    c.field("edgeTop", &K::edgeTop);
    c.field("edgeBottom", &K::edgeBottom);
    c.field("edgeLeft", &K::edgeLeft);
    c.field("edgeRight", &K::edgeRight);
    c.field("objectGap", &K::objectGap);
    c.field("gapChange", &K::gapChange);
    c.field("gapMinimum", &K::gapMinimum);
    c.field("gapMargin", &K::gapMargin);
    c.field("areaWidth", &K::areaWidth);
    c.field("areaWidthCurrent", &K::areaWidthCurrent);
    c.field("areaHeight", &K::areaHeight);
    c.field("areaHeightCurrent", &K::areaHeightCurrent);
    c.field("objectClickRadius", &K::objectClickRadius);
    c.field("hiddenObjectsRange", &K::hiddenObjectsRange);
    c.field("numberOfHiddenObjects", &K::numberOfHiddenObjects);
    c.field("foundObjects", &K::foundObjects);
    c.field("showIconsOnTop", &K::showIconsOnTop);
    c.field("iconsGap", &K::iconsGap);
    c.field("topBar", &K::topBar);
    c.field("scoreBar", &K::scoreBar);
    c.field("totalScore", &K::totalScore);
    c.field("optionsScreen", &K::optionsScreen);
    c.field("timeUpScreen", &K::timeUpScreen);
    c.field("gameOverScreen", &K::gameOverScreen);
    c.field("timeLeft", &K::timeLeft);
    c.field("timeChange", &K::timeChange);
    c.field("timeLoss", &K::timeLoss);
    c.field("hintTime", &K::hintTime);
    c.field("hintTimeCount", &K::hintTimeCount);
    c.field("timeBonus", &K::timeBonus);
    c.field("timeBonusChange", &K::timeBonusChange);
    c.field("victoryMessage", &K::victoryMessage);
    c.field("nextRoundDelay", &K::nextRoundDelay);
    c.field("audioFind", &K::audioFind);
    c.field("audioWin", &K::audioWin);
    c.field("audioTimeup", &K::audioTimeup);
    c.field("audioHint", &K::audioHint);
    c.field("objectFallSpeedX", &K::objectFallSpeedX);
    c.field("objectFallSpeedY", &K::objectFallSpeedY);
    c.field("objectRotateSpeed", &K::objectRotateSpeed);
    c.field("screenIntroAnimation", &K::screenIntroAnimation);
    c.field("screenOutroAnimation", &K::screenOutroAnimation);
    c.field("isPaused", &K::isPaused);
    c.field("index", &K::index);
    c.op("CreateLevel", &K::CreateLevel);
    c.op("ClearObjects", &K::ClearObjects);
    c.op("UpdateTimer", &K::UpdateTimer);
    c.op("PauseTimer", &K::PauseTimer);
    c.op("StartTimer", &K::StartTimer);
    c.op("ChangeTimer", &K::ChangeTimer);
    c.op("Error", &K::Error);
    c.op("ShowHint", &K::ShowHint);
    c.op("UpdateFoundObjects", &K::UpdateFoundObjects);
    c.op("Win", &K::Win);
    c.op("GameOver", &K::GameOver);
    c.op("ToggleOptions", &K::ToggleOptions);
}

// ---- Round creation

void KelmGameController::Start() {
    for (engine::GameObject* screen :
         {timeUpScreen.Get(), optionsScreen.Get(), gameOverScreen.Get(), scoreBar.Get()})
        if (screen) screen->SetActive(false);
    // Measured once, before the first CreateLevel. BuildGrid keeps using these lengths in later
    // rounds, while BuildTargets reads the edge positions afresh each time.
    areaWidth = glm::distance(edgeLeft->transform().position(), edgeRight->transform().position());
    areaHeight = glm::distance(edgeTop->transform().position(), edgeBottom->transform().position());
    if (!showIconsOnTop) SceneText::Child(*topBar, kGlassIcon).SetActive(false);
    // The round is built but isPaused is left as it was. It is true by default, so the clock
    // stands still until StartTimer or ToggleOptions clears it.
    CreateLevel();
}

// Scales a random fraction to the list and cuts off the decimals: with 4 entries 0.6 gives 2.4 and
// so index 2, while 1.0 gives 4 and is brought back to 3. The list must not be empty, or the
// result is -1.
int KelmGameController::RandomIndex(std::size_t count) {
    const int n = static_cast<int>(count);
    // value() can be exactly 1, which would pick one past the end.
    return std::min(static_cast<int>(world().random().value() * static_cast<float>(n)), n - 1);
}

void KelmGameController::CreateLevel() {
    if (!edgeLeft || !edgeTop || !edgeRight || !edgeBottom) {
        world().log().Warning("You must assign the Top/Bottom/Left/Right edges in the inspector");
        return;
    }
    // A grid cell that draws the target takes another template: there must be one.
    if (objectList.size() < 2) {
        world().log().Warning("KelmGameController on '" + gameObject().Path() +
                              "': a round needs at least two templates in objectList");
        return;
    }
    // The counters start afresh here for each round. Clearing roundWon_ is what lets FoundSequence
    // report a win again.
    hintTimeCount = 0;
    foundObjects = 0;
    roundWon_ = false;

    // The range is drawn as a fraction and then rounded, so 2.4 gives 2 targets. A result that is
    // negative or not finite counts as 0.
    const double drawn = ScoreFormat::RoundHalfEven(
        world().random().Range(hiddenObjectsRange.x, hiddenObjectsRange.y));
    numberOfHiddenObjects = std::isfinite(drawn) && drawn > 0 ? ScoreFormat::ToInt(drawn) : 0;
    if (numberOfHiddenObjects > kMaxTargetCopies) {
        world().log().Warning("KelmGameController: " + std::to_string(numberOfHiddenObjects) +
                              " target copies asked for; the round has " +
                              std::to_string(kMaxTargetCopies));
        numberOfHiddenObjects = kMaxTargetCopies;
    }
    // Must be chosen before BuildGrid, which keeps this template out of the grid so that only the
    // scattered copies show the target.
    hiddenObjectIndex = RandomIndex(objectList.size());
    BuildGrid();
    engine::GameObject& target = *engine::At(objectList, hiddenObjectIndex);
    BuildTargets(target);
}

// Fills the area row by row from the bottom left, one copy per cell. The loop positions are kept
// in the fields areaWidthCurrent and areaHeightCurrent, measured from the left and bottom edges.
void KelmGameController::BuildGrid() {
    areaHeightCurrent = 0;
    // A gap of zero (or less, or not a number) never steps across the area.
    if (!std::isfinite(objectGap) || objectGap <= 0) {
        gapMargin = 0;
        world().log().Warning("KelmGameController: objectGap " + ScoreFormat::General(objectGap) +
                              " builds no grid");
        return;
    }
    // Half of the width left over after whole gaps goes on each side. A width of 10 with a gap of
    // 3 leaves 1, so the margin is 0.5 and the columns stand at 0.5, 3.5, 6.5 and 9.5. Rows get no
    // such margin and start on the bottom edge.
    gapMargin = (areaWidth - objectGap * std::floor(areaWidth / objectGap)) * 0.5f;
    if (areaHeight < 0) return;
    int cells = 0;
    do {
        areaWidthCurrent = gapMargin;
        while (areaWidthCurrent <= areaWidth) {
            // Leaves both loops at once, so the rows above stay empty. Cells are counted even when
            // the copy could not be made, which keeps the loop bounded in that case too.
            if (cells == kMaxGridCells) {
                world().log().Warning("KelmGameController: the grid stops at " +
                                      std::to_string(kMaxGridCells) + " cells");
                return;
            }
            ++cells;
            int pick = RandomIndex(objectList.size());
            // Drawing the target takes its neighbour in the list instead: with target 2 a draw of
            // 2 becomes 1, and with target 0 it becomes 1. That neighbour therefore turns up about
            // twice as often as the other templates.
            if (pick == hiddenObjectIndex)
                pick = hiddenObjectIndex == 0 ? 1 : hiddenObjectIndex - 1;
            const glm::vec3 at{edgeLeft->transform().position().x + areaWidthCurrent,
                               edgeBottom->transform().position().y + areaHeightCurrent, 0.0f};
            if (engine::GameObject* copy = MakeCopy(*engine::At(objectList, pick), at))
                Prepare(*copy);
            areaWidthCurrent += objectGap;
        }
        areaHeightCurrent += objectGap;
    } while (areaHeightCurrent <= areaHeight);
}

// Scatters the copies to be found at random points between the edges and, with showIconsOnTop,
// puts one icon per copy in the top bar. The loop counter is the field index, so nothing called
// from the loop may change it.
void KelmGameController::BuildTargets(engine::GameObject& target) {
    engine::Random& random = world().random();
    const glm::vec3 left = edgeLeft->transform().position();
    const glm::vec3 right = edgeRight->transform().position();
    const glm::vec3 bottom = edgeBottom->transform().position();
    const glm::vec3 top = edgeTop->transform().position();
    engine::GameObject* lastCopy = nullptr;
    for (index = 0; index < numberOfHiddenObjects; ++index) {
        const glm::vec3 at{random.Range(left.x, right.x), random.Range(bottom.y, top.y), 0.0f};
        engine::GameObject* copy = MakeCopy(target, at);
        if (!copy) continue;
        Prepare(*copy);
        // The touch area is added to target copies only, on top of whatever colliders the template
        // brings.
        copy->AddComponent<engine::CircleCollider2D>()->radius = objectClickRadius;
        HiddenOf(*copy).isHidden = true;
        // Grid copies are placed at z 0; the shift along z sets the target apart from them in
        // depth.
        copy->transform().Translate({0.0f, 0.0f, -1.0f});
        lastCopy = copy;
        if (!showIconsOnTop) continue;
        engine::GameObject* icon = MakeCopy(target, target.transform().position());
        if (!icon) continue;
        // Icons hang under topBar, not edgeTop, so ClearObjects does not throw them and ShowHint
        // does not pick them.
        icon->SetParent(&*topBar, true);
        glm::vec3 place = SceneText::Child(*topBar, kGlassIcon).transform().position();
        // Icons line up from the glass icon: with iconsGap 1.5 the third one, index 2, stands 3.0
        // to its right.
        place.x += static_cast<float>(index) * iconsGap;
        place.z += 0.5f;
        icon->transform().setPosition(place);
        world().SendMessage(*icon, "SetIconRotation");
        world().SendMessage(*icon, "ObjectIntro");
        // The number ties the icon to the count of finds, since FoundSequence removes the highest
        // number first.
        icon->setName(IconName(index));
    }
    WriteFindText(target, lastCopy);
}

void KelmGameController::WriteFindText(engine::GameObject& target, engine::GameObject* lastCopy) {
    // Without copies (a range that rounds to 0) the template itself names the object.
    const KelmHiddenObject& names = HiddenOf(lastCopy ? *lastCopy : target);
    std::string text;
    // With icons on top the text stays empty, which also wipes the last victory message. Otherwise
    // two or more targets use the plural, as in "FIND 3 Objects", and fewer use article and name,
    // as in "FIND An Object".
    if (!showIconsOnTop) {
        text = numberOfHiddenObjects >= 2
                   ? "FIND " + std::to_string(numberOfHiddenObjects) + " " + names.namePlural
                   : "FIND " + names.nameArticle + " " + names.objectName;
    }
    SceneText::WriteWithShadow(*topBar, kFindText, text);
}

// Gives the copy the wanted position and the identity rotation, so a turn set on the template is
// not carried over. Returns null when no copy could be made, and callers then skip that copy.
engine::GameObject* KelmGameController::MakeCopy(engine::GameObject& original, glm::vec3 position) {
    engine::GameObject* copy = world().scenes().Instantiate(original);
    if (!copy) return nullptr;
    copy->transform().SetPositionAndRotation(position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    return copy;
}

// Finishes a picture copy, whether grid or target: scales it by the gap, so that it shrinks along
// with the grid spacing, and turns it by a random whole number of degrees.
void KelmGameController::Prepare(engine::GameObject& copy) {
    engine::Transform& t = copy.transform();
    t.localScale *= objectGap;
    glm::vec3 euler = t.localEulerAngles();
    euler.z = static_cast<float>(world().random().Range(0, 360));
    t.setLocalEulerAngles(euler);
    // ClearObjects and ShowHint look for the round's copies among the children of edgeTop, so a
    // copy left out here would outlive its round.
    copy.SetParent(&*edgeTop, true);
    // KelmHiddenObject reads the delay when it starts, so it has to be set while the copy is new.
    // Different delays keep the intros from all playing at the same moment.
    HiddenOf(copy).animationDelay = world().random().Range(0.0f, 0.1f);
}

// Throws the children of edgeTop out of the picture with random speed and spin and destroys them
// three seconds later. Found copies are no longer among them, because KelmHiddenObject detaches
// itself first.
void KelmGameController::ClearObjects() {
    engine::Random& random = world().random();
    std::vector<engine::Ref<engine::GameObject>> inPicture;
    // Works on a list of its own, so the loop does not depend on the child list staying unchanged,
    // and the references are tested again before use.
    for (const auto& child : edgeTop->children())
        inPicture.emplace_back(child.get());
    for (const auto& ref : inPicture) {
        engine::GameObject* copy = ref.Get();
        // Thrown already (a round that follows sooner than the copies fall away).
        if (!copy || copy->GetComponent<engine::Rigidbody2D>()) continue;
        // A copy on its way out is no longer there to be found, nor in the way of another.
        if (auto* hidden = copy->GetComponent<KelmHiddenObject>()) hidden->isHidden = false;
        for (engine::Collider2D* collider : copy->GetComponents<engine::Collider2D>())
            world().Destroy(*collider);
        // The body also serves as the mark of a thrown copy, which the test above uses to skip it
        // next time.
        auto* body = copy->AddComponent<engine::Rigidbody2D>();
        body->SetVelocity({random.Range(objectFallSpeedX.x, objectFallSpeedX.y),
                           random.Range(objectFallSpeedY.x, objectFallSpeedY.y)});
        body->SetAngularVelocity(random.Range(objectRotateSpeed.x, objectRotateSpeed.y));
        world().Destroy(*copy, 3.0f);
    }
}

// ---- The clock

void KelmGameController::Update() {
    if (!topBar || isPaused) return;
    const float dt = world().time().deltaTime();
    timeLeft -= dt;
    // May end the game, so the hint count below runs only if timeUp_ is still clear.
    UpdateTimer();
    if (timeUp_) return;
    // hintTimeCount collects the seconds since the last find, hint or new round, because each of
    // these sets it to 0. Time spent paused does not count.
    if (hintTimeCount >= hintTime) {
        hintTimeCount = 0;
        ShowHint();
    } else {
        hintTimeCount += dt;
    }
}

void KelmGameController::WriteClock(const std::string& text) {
    SceneText::WriteWithShadow(*topBar, kTimerText, text);
}

// Writes the clock, sets its colour animation and ends the game when no time is left. Call it
// after every change to timeLeft, as Update, ChangeTimer and WinSequence do, or a clock at zero
// goes unnoticed.
void KelmGameController::UpdateTimer() {
    WriteClock(ScoreFormat::Clock(timeLeft));
    engine::GameObject& clock = SceneText::Child(*topBar, kTimerClock);
    // The colour animation runs only in the last five seconds: 5.0 sets it going, while 5.1 and 0
    // put the resting colour back and pause it.
    if (timeLeft > 0 && timeLeft <= 5) {
        world().SendMessage(clock, "Pause", false);
    } else {
        engine::Ref<engine::SpriteRenderer> sprite = clock.GetComponent<engine::SpriteRenderer>();
        engine::Ref<KelmAnimateColors> colors = clock.GetComponent<KelmAnimateColors>();
        if (const glm::vec4* resting = colors->RestingColor()) sprite->color = *resting;
        world().SendMessage(clock, "Pause", true);
    }
    if (timeLeft > 0 || timeUp_) return;

    // Set before anything else, so that the steps below run once and StartTimer, ChangeTimer and
    // ToggleOptions no longer have an effect.
    timeUp_ = true;
    if (timeUpScreen) timeUpScreen->SetActive(true);
    ClearObjects();
    PauseTimer();
    // The last step can overshoot, say to -0.02, so the clock is set to zero and written again.
    timeLeft = 0;
    WriteClock(ScoreFormat::Clock(timeLeft));
    PlayOnce(audioTimeup);
    if (showIconsOnTop) {
        // Takes away the icons of targets not found, from the highest number down. With 3 targets
        // and 1 found it removes icons 1 and 0, and foundObjects ends at 3.
        while (foundObjects < numberOfHiddenObjects) {
            if (engine::GameObject* icon = Icon(numberOfHiddenObjects - foundObjects - 1))
                world().Destroy(*icon);
            ++foundObjects;
        }
    }
    GameOver(2.0f);
}

void KelmGameController::PauseTimer() {
    isPaused = true;
}

// Does nothing once time is up, so a late call cannot set a finished game going again.
void KelmGameController::StartTimer() {
    if (timeUp_) return;
    isPaused = false;
}

// Works while the clock is paused too, and takes effect at once: with 0.8 seconds left, a change
// of -1 ends the game within this call.
void KelmGameController::ChangeTimer(float changeValue) {
    if (timeUp_) return;
    timeLeft += changeValue;
    UpdateTimer();
}

void KelmGameController::Error() {
    if (timeUp_) return;
    ChangeTimer(-timeLoss);
    world().SendMessage(gameObject(), "StartShake");
}

// Stays silent without a clip or an AudioSource, so sounds are optional.
void KelmGameController::PlayOnce(const engine::AudioClip& clip) {
    if (clip.empty()) return;
    if (auto* source = GetComponent<engine::AudioSource>()) source->PlayOneShot(clip);
}

void KelmGameController::ShowHint() {
    if (!audioHint.empty()) {
        if (auto* source = GetComponent<engine::AudioSource>())
            source->PlayOneShot(audioHint);
        else
            world().log().Warning(
                "You must add an AudioSource component to this object in order to play sounds");
    }
    // Relies on Instantiate naming a copy after its template with "(Clone)" added. The grid never
    // uses the target template, so the name singles out target copies; the first match gets the
    // hint.
    const std::string name = engine::At(objectList, hiddenObjectIndex)->name() + "(Clone)";
    for (const auto& child : edgeTop->children()) {
        if (child->name() != name) continue;
        world().SendMessage(*child, "ObjectHint");
        return;
    }
}

engine::GameObject* KelmGameController::Icon(int number) const {
    if (!topBar) return nullptr;
    const std::string name = IconName(number);
    // A destroyed object can still be listed among the children for a while, so marked icons are
    // passed over and not handed out twice.
    for (const auto& child : topBar->children())
        if (child->name() == name && !child->destroyMarked()) return child.get();
    return nullptr;
}

// ---- Finds, win and game over

void KelmGameController::UpdateFoundObjects() {
    StartSequence(FoundSequence());
}

// Counts one find. The icon plays its clip for a tenth of a second before it goes, and the find is
// counted only after that.
engine::Sequence KelmGameController::FoundSequence() {
    if (timeUp_) co_return;
    if (showIconsOnTop) {
        // With 3 targets the first find takes icon 2, the next icon 1 and the last icon 0.
        if (engine::GameObject* icon = Icon(numberOfHiddenObjects - foundObjects - 1)) {
            world().SendMessage(*icon, "ObjectIcon");
            co_await engine::Seconds(0.1);
            // Time may have run out during the wait; UpdateTimer has then removed the icons and
            // settled the count.
            if (timeUp_) co_return;
            // Looked up again because another find may have been counted during the wait. Two
            // quick finds both animate icon 2, but the second then sees the raised count and
            // removes icon 1.
            if (engine::GameObject* now = Icon(numberOfHiddenObjects - foundObjects - 1))
                world().Destroy(*now);
        }
    }
    ++foundObjects;
    hintTimeCount = 0;
    if (foundObjects >= numberOfHiddenObjects) {
        if (roundWon_) co_return;
        roundWon_ = true;
        PlayOnce(audioWin);
        Win();
    } else {
        PlayOnce(audioFind);
    }
}

void KelmGameController::Win() {
    StartSequence(WinSequence());
}

// Shows and adds up the score, clears the picture, waits, and then prepares the next round. The
// clock is paused first so that timeLeft holds still while it is scored.
engine::Sequence KelmGameController::WinSequence() {
    PauseTimer();
    scoreBar->SetActive(true);
    ClipPlayer::Play(*scoreBar, screenIntroAnimation);
    if (topBar) {
        if (!victoryMessage.empty())
            SceneText::WriteWithShadow(*topBar, kFindText,
                                       victoryMessage[RandomIndex(victoryMessage.size())]);
        // The bonus seconds are only shown here, as in "+5"; they are added to timeLeft after the
        // wait and earn no points in this round.
        WriteClock(ScoreFormat::Clock(timeLeft) + " +" + ScoreFormat::General(timeChange));
    }
    if (scoreBar) {
        // With a timeBonus of 100 and 12.3 seconds left the round earns 100 x 12 = 1200 points.
        const double points = static_cast<double>(timeBonus) * ScoreFormat::RoundHalfEven(timeLeft);
        SceneText::WriteWithShadow(*scoreBar, kRoundScore, "+" + ScoreFormat::General(points));
        totalScore = ScoreFormat::ToInt(static_cast<double>(totalScore) + points);
        SceneText::WriteWithShadow(*scoreBar, kTotalScore, std::to_string(totalScore));
        // Raised after scoring, so the higher rate counts from the next round on: 100, then 200
        // with the defaults.
        timeBonus = ScoreFormat::ToInt(static_cast<double>(timeBonus) + timeBonusChange);
    }
    ClearObjects();
    co_await engine::Seconds(nextRoundDelay);
    // The clock ran out while the score showed (a wrong touch in the pause): the game is
    // over, and no round starts under its screen.
    if (timeUp_) co_return;
    timeLeft += timeChange;
    UpdateTimer();
    // UpdateTimer may just have ended the game, if the sum is still not above zero.
    if (timeUp_) co_return;
    ClipPlayer::Play(*scoreBar, screenOutroAnimation);
    // Has to come before CreateLevel, which uses the gap for spacing and scale. With the defaults
    // it goes from 1 to 0.95 and so on, and stops at 0.2.
    objectGap = std::max(objectGap - gapChange, gapMinimum);
    CreateLevel();
    StartTimer();
}

void KelmGameController::GameOver(float delay) {
    StartSequence(GameOverSequence(delay));
}

// Slides the top bar out, then waits so that what came before, such as the time-up screen, can be
// seen before the final score appears.
engine::Sequence KelmGameController::GameOverSequence(float delay) {
    PauseTimer();
    if (topBar) ClipPlayer::Play(*topBar, screenOutroAnimation);
    co_await engine::Seconds(delay);
    // Tested after the wait, since the screen may have gone in the meantime.
    if (!gameOverScreen) co_return;
    gameOverScreen->SetActive(true);
    SceneText::WriteWithShadow(*gameOverScreen, kTotalScore, std::to_string(totalScore));
}

void KelmGameController::ToggleOptions() {
    if (timeUp_) return;
    // A toggle while the screen is on its way out keeps it: the hide of that earlier
    // toggle must not take away the screen this one shows.
    if (options_) StopSequence(options_);
    options_ = StartSequence(OptionsSequence());
}

// Flips isPaused, the same flag the clock reads, and lets its new value decide whether the screen
// opens or closes. The flag flips even when no screen is assigned.
engine::Sequence KelmGameController::OptionsSequence() {
    isPaused = !isPaused;
    if (!optionsScreen) {
        world().log().Warning("You must assign a game options screen in the component");
        co_return;
    }
    engine::Transform& t = optionsScreen->transform();
    t.setPosition({0.0f, 0.0f, t.position().z});
    if (isPaused) {
        optionsScreen->SetActive(true);
        ClipPlayer::Play(*optionsScreen, screenIntroAnimation);
        co_return;
    }
    ClipPlayer::Play(*optionsScreen, screenOutroAnimation);
    // The screen stays active until its closing clip has played, as switching it off at once would
    // cut the clip short.
    co_await engine::Seconds(ClipPlayer::Length(*optionsScreen, screenOutroAnimation));
    if (optionsScreen) optionsScreen->SetActive(false);
}

}  // namespace hiddenobject
