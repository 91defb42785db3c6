/*
 * Runs a teleport as one sequence begun by a trigger entry: fade in, wait, move the player and
 * swap the environments, wait again, hand the chain over and fade out. teleport_ keeps the handle
 * of that sequence, and OnTriggerEnter checks it to turn away an entry made while one is running.
 */
#include "flow/Transponder.h"

#include "engine/core/World.h"
#include "engine/kits/SquaredScreenFader.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "flow/ChainStep.h"
#include "flow/LevelLookup.h"
#include "mission/HUD_PopupManager.h"

namespace flow {

namespace {
constexpr float kFadeSeconds = 1.0f;
constexpr float kHalfFade = 0.5f;
}  // namespace

void Transponder::Start() {
    LM = LevelManagerOfGameManager(world());
}

bool Transponder::teleporting() const {
    // The handle is tested first, since before the first teleport there is no sequence to ask
    // about.
    return teleport_ && world().scheduler().IsRunning(teleport_);
}

void Transponder::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    // A second swap would put the old environment back around the player.
    if (teleporting()) return;
    teleport_ = StartSequence(Transpond(&other.gameObject()));
}

engine::Sequence Transponder::Transpond(engine::Ref<engine::GameObject> traveller) {
    engine::Ref<mission::HUD_PopupManager> hud = HudOfGameManager(world());
    engine::Ref<engine::SquaredScreenFader> fader = hud->fader;
    fader->FadeIn(kFadeSeconds);
    co_await engine::Seconds(kHalfFade);
    // The player removed meanwhile: nothing left to carry.
    engine::GameObject* g = traveller.Get();
    if (!g) co_return;
    g->transform().SetPositionAndRotation(TargetLocation->position(), TargetLocation->rotation());
    // Without this the player would arrive still moving with the velocity of the walk in.
    if (auto* rb = g->GetComponent<engine::Rigidbody>()) rb->setVelocity(glm::vec3(0.0f));
    SwapEnvironments();
    co_await engine::Seconds(kHalfFade);
    ActivateNext();
    // Taken before the waits, the fader may have gone since, so it is tested again.
    if (fader) fader->FadeOut(kFadeSeconds);
}

// Flips whichever of the two is active. With both active, both inactive or either missing, nothing
// changes.
void Transponder::SwapEnvironments() {
    engine::GameObject* older = OldEnv.Get();
    engine::GameObject* newer = NewEnv.Get();
    if (!older || !newer) return;
    if (!newer->activeSelf() && older->activeSelf()) {
        newer->SetActive(true);
        older->SetActive(false);
    } else if (newer->activeSelf() && !older->activeSelf()) {
        newer->SetActive(false);
        older->SetActive(true);
    }
}

void Transponder::ActivateNext() {
    HandOverToNextSibling(gameObject());
}

}  // namespace flow
