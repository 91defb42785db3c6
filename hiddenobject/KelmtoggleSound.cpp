/*
 * Keeps the stored preference, the picture and the sound object's volume in step with
 * currentValue. Awake restores the value and a touch flips it; both end in SetSound, which pushes
 * that one number to all three places.
 */
#include "hiddenobject/KelmtoggleSound.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/IndexError.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/KeyValueStore.h"

namespace hiddenobject {

void KelmtoggleSound::Awake() {
    thisTransform = &gameObject();
    if (auto* store = world().Service<engine::KeyValueStore>(); store && store->HasKey(playerPref))
        currentValue = store->GetFloat(playerPref, currentValue);
    // A value written by hand or by another build must still pick a picture and a volume.
    if (!std::isfinite(currentValue)) currentValue = 1.0f;
    // The finite check has to come first, because clamp lets NaN through. The range kept here also
    // holds SetSound's picture index to 0 or 1.
    currentValue = std::clamp(currentValue, 0.0f, 1.0f);
    SetSound();
}

void KelmtoggleSound::OnMouseDown() {
    if (clickEffect) ClickEffect();
    PressEffect::PlayClick(soundSource, soundClick);
    ToggleSound();
}

void KelmtoggleSound::ClickEffect() {
    press_.Begin(*this, thisTransform ? *thisTransform : gameObject());
}

void KelmtoggleSound::SetSound() {
    if (auto* store = world().Service<engine::KeyValueStore>())
        store->SetFloat(playerPref, currentValue);
    if (auto* renderer = GetComponent<engine::SpriteRenderer>())
        renderer->sprite = engine::At(sprites, static_cast<long long>(currentValue));
    if (soundObject) {
        if (auto* source = soundObject->GetComponent<engine::AudioSource>())
            source->volume = currentValue;
    }
}

void KelmtoggleSound::ToggleSound() {
    // Mirrors the value instead of testing it: 1 becomes 0, and a stored 0.25 becomes 0.75.
    currentValue = 1.0f - currentValue;
    SetSound();
}

void KelmtoggleSound::StartSound() {
    if (!soundObject) return;
    if (auto* source = soundObject->GetComponent<engine::AudioSource>()) source->Play();
}

}  // namespace hiddenobject
