/*
 * Each frame Update moves colorIndex along the list on a countdown, then blends the current text
 * and sprite colours part of the way to that entry. While paused it paints entry 0 instead,
 * leaving index and countdown untouched for the resume.
 */
#include "hiddenobject/KelmAnimateColors.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace hiddenobject {

void KelmAnimateColors::Start() {
    SetColor();
}

void KelmAnimateColors::Pause(bool pauseState) {
    isPaused = pauseState;
}

const glm::vec4* KelmAnimateColors::RestingColor() {
    if (colorList.empty()) {
        WarnOnce("its colour list is empty");
        return nullptr;
    }
    // Points into colorList, so it is valid only until the list changes.
    return &colorList.front();
}

void KelmAnimateColors::SetColor() {
    if (const glm::vec4* resting = RestingColor()) Paint(*resting);
}

void KelmAnimateColors::Paint(const glm::vec4& color) {
    if (auto* text = GetComponent<engine::TextMesh>()) text->color = color;
    if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->color = color;
}

void KelmAnimateColors::Update() {
    if (isPaused) {
        SetColor();
        return;
    }
    const float dt = world().time().deltaTime();
    if (changeTime > 0) {
        // With the default count of 0 the first frame already steps from entry 0 to entry 1.
        // Without looping the index stays on the last entry.
        if (changeTimeCount <= 0) {
            changeTimeCount = changeTime;
            const int last = static_cast<int>(colorList.size()) - 1;
            if (colorIndex < last)
                ++colorIndex;
            else if (isLooping)
                colorIndex = 0;
        } else {
            changeTimeCount -= dt;
        }
    }
    if (colorIndex < 0 || colorIndex >= static_cast<int>(colorList.size())) {
        WarnOnce("its colour index is outside its colour list");
        return;
    }
    const glm::vec4& target = colorList[static_cast<std::size_t>(colorIndex)];
    // The clamp stops a long frame from overshooting: speed 4 at 0.5 s gives 2, held to 1, which
    // lands on the target.
    const float t = std::clamp(changeSpeed * dt, 0.0f, 1.0f);
    if (auto* text = GetComponent<engine::TextMesh>())
        text->color = glm::mix(text->color, target, t);
    if (auto* sprite = GetComponent<engine::SpriteRenderer>())
        sprite->color = glm::mix(sprite->color, target, t);
}

void KelmAnimateColors::WarnOnce(const char* what) {
    // Both warnings share this flag, so the first silences the other.
    if (warned_) return;
    warned_ = true;
    world().log().Warning("KelmAnimateColors on '" + gameObject().Path() + "': " + what +
                          "; the colour is left as it is");
}

}  // namespace hiddenobject
