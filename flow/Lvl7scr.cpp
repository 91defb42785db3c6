/*
 * Runs the beat game on shared state: currentval is the lit button, canpress says the beat is
 * still unanswered, and runonce says the outcome has been reported. The repeating chooserand opens
 * a beat, Dance answers it, and Update shows the counts and reports the end.
 */
#include "flow/Lvl7scr.h"

#include <string>
#include "engine/core/IndexError.h"

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "mission/GameManagerBase.h"
#include "mission/HUD_PopupManager.h"

namespace flow {

namespace {
constexpr int kDanceLayer = 5;
constexpr float kDanceFade = 0.1f;
}  // namespace

void Lvl7scr::Start() {
    // Beats fall at 3, 7, 11 seconds and so on, which leaves four seconds to answer each.
    InvokeRepeating("chooserand", kFirstBeat, kBeatInterval);
    lives = kStartLives;
    DimAll();
    playeranimator->CrossFadeInFixedTime("dan", kDanceFade, kDanceLayer);
    playeranimator->Play("dan", kDanceLayer);
}

void Lvl7scr::Update() {
    engine::At(livesnscore, 0)->text = std::to_string(lives);
    engine::At(livesnscore, 1)->text = std::to_string(score);
    const engine::Ref<mission::HUD_PopupManager> hud(
        gamemanager->GetComponent<mission::HUD_PopupManager>());
    // Repeated every frame because other code, such as GameManager::StartOK, can show the HUD
    // again.
    hud->HUD->gameObject().SetActive(false);
    if (runonce) return;
    const engine::Ref<mission::GameManagerBase> gm(
        gamemanager->GetComponent<mission::GameManagerBase>());
    if (lives <= 0) {
        runonce = true;
        gm->onFail();
        // A tenth hit in the frame the last life went must not also win: one outcome only.
        return;
    }
    if (score >= kWinningScore) {
        runonce = true;
        gm->onSuccess();
    }
}

void Lvl7scr::chooserand() {
    // False on the first beat, so no life is lost before a button has been lit.
    if (canpress) {
        --lives;
        AM->PlaySound(AM->wrong);
    }
    DimAll();
    currentval = world().random().Range(0, kButtons);
    Tint(currentval, kLit);
    canpress = true;
}

void Lvl7scr::Dance(int k) {
    if (currentval == k) {
        // Once a beat is answered, further presses before the next one change neither score nor
        // lives.
        if (canpress) {
            canpress = false;
            ++score;
            AM->PlaySound(AM->correct);
        }
    } else if (canpress) {
        canpress = false;
        --lives;
        AM->PlaySound(AM->wrong);
    }
    DimAll();
}

void Lvl7scr::DimAll() {
    for (int i = 0; i < kButtons; ++i)
        Tint(i, kDimmed);
}

void Lvl7scr::Tint(int index, const glm::vec4& color) {
    engine::Button& button = *engine::At(buttons, index);
    engine::Ref<engine::Image> image(button.GetComponent<engine::Image>());
    image->color = color;
}

}  // namespace flow
