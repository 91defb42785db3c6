// The fader's queue on the hand-driven clock: requests run one after another in call
// order, each over its exact length of scaled game time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/kits/SquaredScreenFader.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TestWorld;

class FaderTest : public testing::Test {
  protected:
    void SetUp() override {
        fader = world->CreateGameObject("Fader").AddComponent<SquaredScreenFader>();
        fader->FadeOut(0);  // start revealed
    }
    // Frames of dt until `seconds` of game time have passed, counted so that rounding in
    // the sum cannot add or drop a frame.
    void Run(double seconds, double dt) {
        const long n = std::lround(seconds / dt);
        for (long i = 0; i < n; ++i)
            world->RunFrame(dt);
    }

    TestWorld world;
    SquaredScreenFader* fader = nullptr;
};

TEST(FaderQueueTest, InThenOutCoversAtOneSecondAndRevealsAtTwo) {
    // Frame lengths that divide the second and one that does not: a fade that ends
    // inside a frame hands the rest of that frame to the next one.
    for (double dt : {0.02, 1.0 / 60.0, 0.3}) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        TestWorld w;
        auto* f = w->CreateGameObject("Fader").AddComponent<SquaredScreenFader>();
        f->FadeOut(0);
        const double t0 = w->time().time();
        f->FadeIn(1);
        f->FadeOut(1);
        EXPECT_EQ(f->queued(), 2u);
        auto expected = [](double t) { return t < 1 ? t : t < 2 ? 2 - t : 0.0; };
        while (w->time().time() - t0 < 2.5) {
            w->RunFrame(dt);
            const double t = w->time().time() - t0;
            ASSERT_NEAR(f->coverage(), expected(t), 1e-5) << "at " << t;
            ASSERT_EQ(f->busy(), t < 2 - 1e-6) << "at " << t;
        }
    }
}

TEST_F(FaderTest, EachFadeEndsExactlyOnTime) {
    Run(0.4, 0.02);  // start away from zero
    fader->FadeIn(1);
    Run(1.0, 0.02);
    EXPECT_EQ(fader->coverage(), 1.0f);
    EXPECT_FALSE(fader->busy());

    fader->FadeOut(1);
    Run(0.98, 0.02);
    EXPECT_TRUE(fader->busy());
    Run(0.02, 0.02);
    EXPECT_EQ(fader->coverage(), 0.0f);
    EXPECT_FALSE(fader->busy());
}

TEST_F(FaderTest, ALaterRequestWaitsForTheRunningOne) {
    fader->FadeIn(1);
    Run(0.5, 0.02);
    fader->FadeOut(0);  // a jump, but only after the fade in
    EXPECT_NEAR(fader->coverage(), 0.5, 1e-5);
    Run(0.48, 0.02);
    EXPECT_GT(fader->coverage(), 0.9f);
    Run(0.02, 0.02);
    EXPECT_EQ(fader->coverage(), 0.0f);
    EXPECT_FALSE(fader->busy());
}

TEST_F(FaderTest, AZeroOrNegativeLengthJumpsAtOnceWhenIdle) {
    for (float t : {0.0f, -1.0f}) {
        SCOPED_TRACE(t);
        fader->FadeIn(t);
        EXPECT_EQ(fader->coverage(), 1.0f);
        fader->FadeOut(t);
        EXPECT_EQ(fader->coverage(), 0.0f);
        EXPECT_FALSE(fader->busy());
    }
}

TEST_F(FaderTest, FadesRunOnScaledTime) {
    world->time().setTimeScale(0.5f);
    fader->FadeIn(1);
    Run(1.0, 0.02);
    EXPECT_NEAR(fader->coverage(), 0.5, 1e-5);
    Run(1.0, 0.02);
    EXPECT_EQ(fader->coverage(), 1.0f);
}

TEST_F(FaderTest, ASwitchedOffFaderHoldsItsFade) {
    fader->FadeIn(1);
    Run(0.5, 0.02);
    fader->setEnabled(false);
    Run(3.0, 0.02);
    EXPECT_NEAR(fader->coverage(), 0.5, 1e-5);
    fader->setEnabled(true);
    Run(0.5, 0.02);
    EXPECT_EQ(fader->coverage(), 1.0f);

    // A fade asked of a fader that is off starts when it comes back.
    fader->setEnabled(false);
    Run(1.0, 0.02);
    fader->FadeOut(1);
    Run(2.0, 0.02);
    EXPECT_EQ(fader->coverage(), 1.0f);
    fader->setEnabled(true);
    Run(0.5, 0.02);
    EXPECT_NEAR(fader->coverage(), 0.5, 1e-5);

    // A jump needs no frame.
    fader->setEnabled(false);
    fader->FadeIn(0);
    EXPECT_NEAR(fader->coverage(), 0.5, 1e-5);  // queued behind the running fade
    Run(0.5, 0.02);
    fader->setEnabled(true);
    Run(0.5, 0.02);
    EXPECT_EQ(fader->coverage(), 1.0f);
    EXPECT_FALSE(fader->busy());
    fader->setEnabled(false);
    fader->FadeOut(0);
    EXPECT_EQ(fader->coverage(), 0.0f);
}

TEST(FaderLookupTest, TheLiveFaderIsFoundWithoutWalkingTheScene) {
    TestWorld w;
    EXPECT_EQ(SquaredScreenFader::FindLive(w.world()), nullptr);
    GameObject& a = w->CreateGameObject("A");
    auto* first = a.AddComponent<SquaredScreenFader>();
    auto* second = w->CreateGameObject("B").AddComponent<SquaredScreenFader>();
    EXPECT_EQ(SquaredScreenFader::FindLive(w.world()), first);
    // Off, switched off or removed, a fader is not the one in use; back on, it is again.
    a.SetActive(false);
    EXPECT_EQ(SquaredScreenFader::FindLive(w.world()), second);
    second->setEnabled(false);
    EXPECT_EQ(SquaredScreenFader::FindLive(w.world()), nullptr);
    a.SetActive(true);
    EXPECT_EQ(SquaredScreenFader::FindLive(w.world()), first);
    w->Destroy(a);
    w->RunFrame(0.02);
    EXPECT_EQ(SquaredScreenFader::FindLive(w.world()), nullptr);
    // Each world has its own.
    TestWorld other;
    other->CreateGameObject("C").AddComponent<SquaredScreenFader>();
    EXPECT_EQ(SquaredScreenFader::FindLive(w.world()), nullptr);
    EXPECT_NE(SquaredScreenFader::FindLive(other.world()), nullptr);
}

TEST(FaderTemplateTest, TheSharedTemplateCarriesACoveringFader) {
    TestWorld world;
    GameObject* go = world->scenes().InstantiateTemplate("squared_fader");
    ASSERT_NE(go, nullptr);
    auto* fader = go->GetComponent<SquaredScreenFader>();
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->coverage(), 1.0f);
    fader->FadeOut(0.5f);
    world.RunFor(0.5);
    EXPECT_EQ(fader->coverage(), 0.0f);
}

}  // namespace
}  // namespace engine
