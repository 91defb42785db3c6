/*
 * Keeps a list of timed text bubbles in the order they were added and works out where each one
 * belongs on screen. Adding a bubble fixes its start and end in game time, and Update drops those
 * that have ended or lost their speaker. Visible changes nothing and repeats the time and speaker
 * tests, so its answer does not depend on Update having run first. Its results point into the
 * list, so use them before a bubble is added or removed.
 */
#include "engine/kits/SpeechBubbles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/CameraMath.h"

namespace engine {

namespace {

const char* LookName(SpeechBubbles::Look look) {
    switch (look) {
        case SpeechBubbles::Look::Serious:
            return "serious";
        case SpeechBubbles::Look::Angry:
            return "angry";
        case SpeechBubbles::Look::Thinking:
            return "thinking";
        case SpeechBubbles::Look::Normal:
            break;
    }
    return "normal";
}

}  // namespace

void SpeechBubbles::Awake() {
    world().SetService<SpeechBubbles>(this);
}

void SpeechBubbles::OnDestroy() {
    // A second kit that woke later has taken the registration; leave it there.
    if (world().Service<SpeechBubbles>() == this) world().SetService<SpeechBubbles>(nullptr);
}

int SpeechBubbles::AddSpeechBubble(Transform* follow, const std::string& text, int style,
                                   float lifetime, glm::vec4 colour, glm::vec3 offset) {
    Bubble b;
    b.id = nextId_++;
    b.follow = follow;
    b.text = text;
    // The range test comes before the cast, so a code such as 7 or -1 becomes Normal.
    b.look = style >= 0 && style <= 3 ? static_cast<Look>(style) : Look::Normal;
    b.colour = colour;
    b.offset = offset;
    b.shownAt = world().time().time();
    // NaN and infinity take the default too, as neither would ever let now >= endsAt come true.
    // Added at 10.0 with lifetime 0 and a default of 3, a bubble ends at 13.0.
    const float life = std::isfinite(lifetime) && lifetime > 0.0f ? lifetime : defaultLifetime;
    b.endsAt = b.shownAt + life;
    const std::string who = follow ? follow->gameObject().Path() : std::string("nobody");
    print("Speech bubble " + std::to_string(b.id) + " (" + LookName(b.look) + ") over " + who +
          ": " + text);
    // b is moved from here, so the id is read back from the list.
    bubbles_.push_back(std::move(b));
    return bubbles_.back().id;
}

void SpeechBubbles::Remove(int id) {
    std::erase_if(bubbles_, [id](const Bubble& b) { return b.id == id; });
}

void SpeechBubbles::Prune() {
    const double now = world().time().time();
    // A bubble whose speaker has gone would hang in the air with nothing to follow.
    std::erase_if(bubbles_, [now](const Bubble& b) {
        return now >= b.endsAt || !b.follow || b.follow->gameObject().destroyMarked();
    });
}

void SpeechBubbles::Update() {
    Prune();
}

std::vector<SpeechBubbles::Placed> SpeechBubbles::Visible(const Camera& camera,
                                                          const Viewport& viewport) const {
    std::vector<Placed> out;
    const double now = world().time().time();
    for (const Bubble& b : bubbles_) {
        const Transform* t = b.follow.Get();
        // An inactive speaker only hides its bubble; the lifetime keeps running.
        if (!t || now >= b.endsAt || !t->gameObject().activeInHierarchy()) continue;
        const glm::vec3 anchor = t->position() + b.offset + glm::vec3(0.0f, raise, 0.0f);
        const glm::vec3 s = CameraMath::WorldToScreen(camera, viewport, anchor);
        // Written as a negation so that a NaN depth is rejected as well.
        if (!(s.z > camera.nearClip) || !std::isfinite(s.x) || !std::isfinite(s.y)) continue;
        Placed p;
        p.bubble = &b;
        p.at = {s.x, s.y};
        p.age = static_cast<float>(now - b.shownAt);
        p.left = static_cast<float>(b.endsAt - now);
        out.push_back(p);
    }
    return out;
}

}  // namespace engine
