// The screen-fader kit's squared fader: covers the screen with its colour over t seconds
// (FadeIn) and reveals it over t seconds (FadeOut). Requests queue and run one after
// another in call order, in scaled game time.
#pragma once

#include <deque>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class SquaredScreenFader : public Behaviour {
  public:
    ~SquaredScreenFader() override;

    // An active and enabled fader of the world (the one that came alive first), or null,
    // without walking the scenes: every HUD of a level asks for it when it starts.
    static SquaredScreenFader* FindLive(const World& world);

    glm::vec4 fadeColor{0.0f, 0.0f, 0.0f, 1.0f};
    // How much of the screen is covered at start: 1 begins covered.
    float startCoverage = 1.0f;

    // t <= 0 jumps (once the requests before it are done).
    void FadeIn(float seconds);
    void FadeOut(float seconds);

    // 0: the scene is fully visible; 1: fully covered.
    float coverage() const { return coverage_; }
    bool busy() const { return !queue_.empty(); }
    std::size_t queued() const { return queue_.size(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Describe(ClassBuilder<SquaredScreenFader>& c) {
        c.field("fadeColor", &SquaredScreenFader::fadeColor);
        c.field("startCoverage", &SquaredScreenFader::startCoverage);
        c.op("FadeIn", &SquaredScreenFader::FadeIn);
        c.op("FadeOut", &SquaredScreenFader::FadeOut);
    }

  private:
    struct Request {
        float target;
        double seconds;
    };
    void Enqueue(float target, float seconds);
    void Begin(double at);
    void Advance(double now);
    double Now() const;

    std::deque<Request> queue_;
    float coverage_ = 1.0f;
    float from_ = 1.0f;
    // When the running request began, in game time. Progress is read from the clock
    // rather than summed from frame lengths, so a fade ends on its exact time.
    double startedAt_ = 0.0;
    // A fader that is switched off holds its fade; the pause is added on when it returns.
    bool paused_ = false;
    double pausedAt_ = 0.0;
    // The world whose live faders list this one, or null.
    const World* listedIn_ = nullptr;
    void Unlist();
};

}  // namespace engine
