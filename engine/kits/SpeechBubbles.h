// The speech-bubble kit: bubbles of text that follow an object on screen for a lifetime of
// game time. One per scene; it registers itself with the world when it wakes, and the
// dialogue scripts reach it through that registration. It logs a line per bubble, so a
// script can follow a conversation headless; the UI painter draws what Visible() returns.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Viewport.h"

namespace engine {

class Camera;

class SpeechBubbles : public Behaviour {
  public:
    // The looks the painter knows; other codes are drawn as Normal.
    enum class Look { Normal = 0, Serious = 1, Angry = 2, Thinking = 3 };

    // Used for a bubble added with a lifetime of 0 or less.
    float defaultLifetime = 3.0f;
    // World units above the followed object's origin where the bubble's tail points, on
    // top of each bubble's own offset: the followed transform is often a whole character.
    float raise = 0.0f;

    struct Bubble {
        int id = 0;
        Ref<Transform> follow;
        std::string text;
        Look look = Look::Normal;
        glm::vec4 colour{1.0f};
        glm::vec3 offset{0.0f};
        double shownAt = 0.0;
        double endsAt = 0.0;
    };
    // A bubble as the camera sees it: `at` is the screen point (framebuffer pixels from the
    // bottom left) its tail points to; `age` and `left` are seconds of game time.
    struct Placed {
        const Bubble* bubble = nullptr;
        glm::vec2 at{0.0f};
        float age = 0.0f;
        float left = 0.0f;
    };

    // Returns the bubble's handle (never 0). Several may be shown at once.
    int AddSpeechBubble(Transform* follow, const std::string& text, int style, float lifetime,
                        glm::vec4 colour, glm::vec3 offset);
    // Ends a bubble early; an unknown handle is ignored.
    void Remove(int id);
    const std::vector<Bubble>& bubbles() const { return bubbles_; }
    // The bubbles in front of `camera`, in the order they were added; the others (behind
    // it, following an object that is inactive) are hidden for now.
    std::vector<Placed> Visible(const Camera& camera, const Viewport& viewport) const;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    static void Describe(ClassBuilder<SpeechBubbles>& c) {
        c.field("defaultLifetime", &SpeechBubbles::defaultLifetime);
        c.field("raise", &SpeechBubbles::raise);
    }

  private:
    void Prune();

    std::vector<Bubble> bubbles_;
    int nextId_ = 1;
};

}  // namespace engine
