// How a level opens, as timelines in game time: the level is sampled after every frame, and
// each test asks when (seconds after the level's start frame) something was first seen.
// Run at several frame lengths and time scales, the answers must stay the same to within
// one frame: the level counts game time, not frames.
#include "mission/LevelManager.h"

#include <functional>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/LevelFixture.h"

namespace {

using testing_support::Level;
using testing_support::LevelFixture;
using testing_support::LevelOptions;

constexpr double kNever = std::numeric_limits<double>::infinity();

struct Sample {
    double at = 0;  // game seconds since the level's start frame
    float coverage = 0;
    bool cameraOn = false;
    bool skipShown = false;
    bool description = false;
    bool startButton = false;
    std::size_t clicks = 0;
    glm::vec3 cameraPosition{0.0f};
};

struct Pace {
    const char* what;
    double dt;  // real seconds per frame
    float timeScale;
};

const Pace kPaces[] = {
    {"50 frames per second", 0.02, 1.0f},
    {"60 frames per second", 1.0 / 60, 1.0f},
    {"30 frames per second", 1.0 / 30, 1.0f},
    {"slow motion", 0.02, 0.5f},
};

class Timeline {
  public:
    Timeline(const Pace& pace, LevelOptions options) : pace_(pace) {
        options.realGameManager = false;
        options.objectives = {{"Cook", "Cook dinner", 40.0f, false}};
        L = &f.Build(options);
    }

    void Begin() {
        f.world().time().setTimeScale(pace_.timeScale);
        // What the level chooser does; the level starts in the frame that follows.
        L->root->SetActive(true);
        f.Frames(1, pace_.dt);
        start_ = f.Now();
        Record();
    }
    // Frame by frame until `at` seconds after the level's start.
    void RunUntil(double at) {
        while (f.Now() - start_ + 1e-9 < at) {
            f.Frames(1, pace_.dt);
            Record();
        }
    }
    double Now() const { return history_.back().at; }
    const Sample& Last() const { return history_.back(); }
    // Game time that one frame lasts: how late a sampled event may be seen.
    double FrameLength() const { return pace_.dt * pace_.timeScale; }

    // The first sample at or after `from` for which `holds(previous, sample)` is true.
    double First(const std::function<bool(const Sample& before, const Sample& now)>& holds,
                 double from = 0) const {
        for (std::size_t i = 1; i < history_.size(); ++i)
            if (history_[i].at + 1e-9 >= from && holds(history_[i - 1], history_[i]))
                return history_[i].at;
        return kNever;
    }
    double First(const std::function<bool(const Sample&)>& holds, double from = 0) const {
        return First([&](const Sample&, const Sample& now) { return holds(now); }, from);
    }
    double CoverBegins(double from = 0) const {
        return First([](const Sample& b, const Sample& n) { return n.coverage > b.coverage; },
                     from);
    }
    double RevealBegins(double from = 0) const {
        return First([](const Sample& b, const Sample& n) { return n.coverage < b.coverage; },
                     from);
    }
    double Covered(double from = 0) const {
        return First([](const Sample& n) { return n.coverage >= 1.0f; }, from);
    }
    double Revealed(double from = 0) const {
        return First([](const Sample& n) { return n.coverage <= 0.0f; }, from);
    }

    // Seen in the frame that reaches `expected`, or the next one if the clock's sum of
    // frame lengths falls just short of it.
    ::testing::AssertionResult At(double seen, double expected) const {
        if (seen + 1e-6 >= expected && seen <= expected + FrameLength() + 1e-6)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "seen at " << seen << " s, expected at " << expected << " s";
    }

    LevelFixture f;
    Level* L = nullptr;

  private:
    void Record() {
        Sample s;
        s.at = f.Now() - start_;
        s.coverage = L->sceneFader->coverage();
        s.cameraOn = L->cutsceneCamera->activeSelf();
        s.skipShown = L->skip->gameObject().activeSelf();
        s.description = L->description->gameObject().activeSelf();
        s.startButton = L->startOK->gameObject().activeSelf();
        s.clicks = f.Played(LevelFixture::kClick);
        s.cameraPosition = L->cutsceneCamera->transform().position();
        history_.push_back(s);
    }

    Pace pace_;
    double start_ = 0;
    std::vector<Sample> history_;
};

LevelOptions Cutscene(float seconds, bool skippable) {
    LevelOptions o;
    o.useCutscene = true;
    o.cutsceneTime = seconds;
    o.skippable = skippable;
    return o;
}

// The cutscene camera glides toward the player, so that its movement can be seen.
void MoveTheCamera(Level& L) {
    L.cutsceneCamera->transform().setPosition({0, 10, -30});
    L.mover->cutSceneType = mission::CutSceneType::lerpFwd;
    L.mover->Target = &L.player->transform();
}

TEST(LevelStartTimeline, ASkippableCutsceneOfTenSecondsSkippedAfterThree) {
    for (const Pace& pace : kPaces) {
        SCOPED_TRACE(pace.what);
        Timeline t(pace, Cutscene(10, true));
        Level& L = *t.L;
        MoveTheCamera(L);
        // Hidden by the cutscene even if the scene has it on.
        L.startOK->gameObject().SetActive(true);
        t.Begin();
        EXPECT_TRUE(t.f.log().Contains("inCutscene"));
        EXPECT_TRUE(t.Last().cameraOn);
        EXPECT_TRUE(t.Last().skipShown);
        EXPECT_FALSE(t.Last().startButton);
        EXPECT_EQ(L.skip->ListenerCount(), 1u);

        t.RunUntil(3);
        const glm::vec3 cameraAtSkip = t.Last().cameraPosition;
        EXPECT_NE(cameraAtSkip, glm::vec3(0, 10, -30))
            << "the camera should move during the cutscene";
        EXPECT_EQ(t.Last().clicks, 0u);
        const double skip = t.Now();
        L.skip->Press();
        // A second tap finds the button gone.
        L.skip->Press();
        EXPECT_EQ(t.f.Played(LevelFixture::kClick), 1u);
        EXPECT_FALSE(L.cutsceneCamera->activeSelf());
        EXPECT_FALSE(L.skip->gameObject().activeSelf());

        t.RunUntil(12);
        // The screen covers over 1 s from the skip, then the reveal and the description
        // come together, and the start button 5 s after them.
        EXPECT_TRUE(t.At(t.CoverBegins(), skip + t.FrameLength()));
        EXPECT_TRUE(t.At(t.Covered(skip), skip + 1));
        EXPECT_TRUE(t.At(t.RevealBegins(skip), skip + 1 + t.FrameLength()));
        EXPECT_TRUE(t.At(t.Revealed(t.Covered(skip)), skip + 2));
        EXPECT_TRUE(t.At(t.First([](const Sample& s) { return s.description; }), skip + 1));
        EXPECT_TRUE(t.At(t.First([](const Sample& s) { return s.startButton; }), skip + 6));
        EXPECT_TRUE(
            t.At(t.First([](const Sample& s) { return !s.description; }, skip + 1), skip + 6));
        // The stopped cutscene does not end again at 10.5 s: no click, no cover, and the
        // start button stays.
        EXPECT_EQ(t.Last().clicks, 1u);
        EXPECT_EQ(t.CoverBegins(t.RevealBegins(skip)), kNever);
        EXPECT_TRUE(t.Last().startButton);
        EXPECT_EQ(t.Last().coverage, 0.0f);
        // The switched-off camera stopped where the skip left it.
        EXPECT_EQ(t.Last().cameraPosition, cameraAtSkip);
        EXPECT_EQ(t.f.log().Count("inCutscene"), 1u);
        EXPECT_FALSE(t.f.log().Contains("Exception"));
    }
}

TEST(LevelStartTimeline, AnUnskippableCutsceneOfFourSeconds) {
    for (const Pace& pace : kPaces) {
        SCOPED_TRACE(pace.what);
        Timeline t(pace, Cutscene(4, false));
        Level& L = *t.L;
        MoveTheCamera(L);
        t.Begin();
        EXPECT_TRUE(t.Last().cameraOn);
        EXPECT_FALSE(t.Last().skipShown);
        EXPECT_EQ(L.skip->ListenerCount(), 0u);
        // Not offered, so not pressable.
        L.skip->Press();

        t.RunUntil(12);
        // The HUD's own reveal at level start is over long before.
        EXPECT_TRUE(t.At(t.Revealed(), 1));
        EXPECT_TRUE(t.At(t.CoverBegins(), 4 + t.FrameLength()));
        EXPECT_TRUE(t.At(t.Covered(4), 5));
        // EndCutscene: click, camera off, skip button hidden.
        EXPECT_TRUE(t.At(t.First([](const Sample& s) { return s.clicks > 0; }), 4.5));
        EXPECT_TRUE(t.At(t.First([](const Sample& s) { return !s.cameraOn; }), 4.5));
        EXPECT_TRUE(t.At(t.First([](const Sample& s) { return s.description; }), 5.5));
        EXPECT_TRUE(t.At(t.First([](const Sample& s) { return s.startButton; }), 10.5));
        // The fader's requests queue: the cutscene's cover, EndCutscene's cover and then
        // the level-start reveal, so the screen opens at 6 s, after the description is up.
        EXPECT_TRUE(t.At(t.RevealBegins(4), 6 + t.FrameLength()));
        EXPECT_TRUE(t.At(t.Revealed(t.Covered(4)), 7));
        EXPECT_EQ(t.Last().clicks, 1u);
        EXPECT_FALSE(t.Last().description);
        EXPECT_FALSE(t.Last().skipShown);
        EXPECT_FALSE(t.f.log().Contains("Exception"));
    }
}

TEST(LevelStartTimeline, ASkipInTheClosingHalfSecondEndsTheCutsceneOnce) {
    Timeline t(kPaces[0], Cutscene(4, true));
    Level& L = *t.L;
    t.Begin();
    t.RunUntil(4.2);
    EXPECT_TRUE(L.cutsceneCamera->activeSelf());
    const double skip = t.Now();
    L.skip->Press();
    t.RunUntil(12);
    EXPECT_EQ(t.Last().clicks, 1u);
    EXPECT_TRUE(t.At(t.First([](const Sample& s) { return s.description; }), skip + 1));
    EXPECT_TRUE(t.At(t.First([](const Sample& s) { return s.startButton; }), skip + 6));
}

TEST(LevelStartTimeline, ALevelWithoutCutscene) {
    for (const Pace& pace : kPaces) {
        SCOPED_TRACE(pace.what);
        Timeline t(pace, LevelOptions{});
        Level& L = *t.L;
        MoveTheCamera(L);
        t.Begin();
        t.RunUntil(8);
        EXPECT_TRUE(t.At(t.First([](const Sample& s) { return s.description; }), 1));
        EXPECT_EQ(L.description->text, "Make dinner for the family");
        EXPECT_TRUE(L.popCanvas->enabled());
        EXPECT_TRUE(t.At(t.First([](const Sample& s) { return s.startButton; }), 6));
        EXPECT_TRUE(t.At(t.First([](const Sample& s) { return !s.description; }, 1), 6));
        // Revealed by the HUD over the first second; the level start's second reveal
        // finds nothing left to reveal.
        EXPECT_TRUE(t.At(t.Revealed(), 1));
        EXPECT_EQ(t.CoverBegins(), kNever);
        // Nothing of the cutscene happens.
        EXPECT_EQ(t.First([](const Sample& s) { return s.cameraOn || s.skipShown; }), kNever);
        EXPECT_EQ(t.Last().cameraPosition, glm::vec3(0, 10, -30));
        EXPECT_EQ(t.Last().clicks, 0u);
        EXPECT_FALSE(t.f.log().Contains("inCutscene"));
        EXPECT_FALSE(t.f.log().Contains("Exception"));
    }
}

TEST(LevelStartTimeline, AMissingCutsceneCameraEndsTheLevelStartThere) {
    struct Case {
        const char* what;
        bool cameraWithoutMover;  // else no camera at all
    };
    const Case cases[] = {{"no camera", false}, {"a camera without the mover", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timeline t(kPaces[0], Cutscene(4, true));
        Level& L = *t.L;
        engine::GameObject* wrongCamera = c.cameraWithoutMover ? L.eventCamera : nullptr;
        L.lm->LevelStartCutsceneCamera = wrongCamera;
        t.Begin();
        EXPECT_EQ(t.f.log().Count("NullReferenceException"), 1u);
        EXPECT_TRUE(t.f.log().Contains("in a sequence of mission::LevelManager"));
        EXPECT_FALSE(t.f.log().Contains("inCutscene"));
        // The level start itself went on past the failed sequence.
        EXPECT_EQ(L.timeText->text, "0 : 40");
        t.RunUntil(15);
        EXPECT_EQ(t.First([](const Sample& s) { return s.startButton; }), kNever);
        EXPECT_EQ(t.First([](const Sample& s) { return s.description || s.skipShown; }), kNever);
        if (wrongCamera) {
            EXPECT_FALSE(wrongCamera->activeSelf());
        }
        EXPECT_EQ(t.Last().clicks, 0u);
        EXPECT_EQ(t.f.log().Count("NullReferenceException"), 1u);
    }
}

}  // namespace
