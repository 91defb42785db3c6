// Delayed calls by name: which frame they run in, repeating, cancelling, removal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/EngineClasses.h"
#include "engine/core/World.h"
#include "tests/support/HookProbe.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::HookProbe;
using testing_support::TestWorld;

const Registry& Classes() {
    return HookProbe::Classes();
}

class InvokeTest : public testing::Test {
  protected:
    void SetUp() override {
        HookProbe::Events().clear();
        // A fixed step far longer than these tests run keeps fixed steps out of the exact event
        // lists.
        world->time().setFixedDeltaTime(1e6f);
        probe = world->CreateGameObject("P").AddComponent<HookProbe>();
        probe->label = "P";
        // Uses up the probe's first update, so frame 1 of a test is the probe's update 2.
        world.Frames(1);
        HookProbe::Events().clear();
    }
    // Frame numbers in which `event` was recorded, relative to `from`.
    std::vector<std::int64_t> FramesOf(const std::string& event) const {
        std::vector<std::int64_t> out;
        // An event recorded twice in one frame gives that frame number twice, so comparing lists
        // also catches a call that ran too often.
        for (std::size_t i = 0; i < stamps.size(); ++i)
            if (stamps[i].second == event) out.push_back(stamps[i].first);
        return out;
    }
    // Runs frames and stamps each new event with the frame it happened in.
    void Run(int n) {
        for (int i = 0; i < n; ++i) {
            // Events carry no frame number, so frames run one at a time and whatever was recorded
            // belongs to the frame just finished.
            world.Frames(1);
            for (auto& e : HookProbe::Events())
                stamps.emplace_back(world->time().frameCount() - start, e);
            // The list is shared by all probes and would otherwise be stamped again with the next
            // frame's number.
            HookProbe::Events().clear();
        }
    }

    TestWorld world{Classes()};
    HookProbe* probe = nullptr;
    // Must be set just before Run: the first frame run after it is then stamped 1.
    std::int64_t start = 0;
    std::vector<std::pair<std::int64_t, std::string>> stamps;
};

TEST_F(InvokeTest, DelayZeroFromUpdateRunsThisFrameFromADelayedCallTheNext) {
    probe->onUpdate = [](HookProbe& p) {
        if (p.updates == 2) p.Invoke("Poke", 0);
    };
    // Ping is asked for while frame 1's delayed calls are running and waits for frame 2, so a call
    // that asks for itself again cannot keep one frame busy forever.
    probe->onPoke = [](HookProbe& p) { p.Invoke("Ping", 0); };
    start = world->time().frameCount();
    Run(3);
    EXPECT_EQ(FramesOf("P:Poke"), std::vector<std::int64_t>{1});
    EXPECT_EQ(FramesOf("P:Ping"), std::vector<std::int64_t>{2});
    // Within the frame: after Update, before LateUpdate.
    EXPECT_THAT(stamps,
                testing::IsSupersetOf({std::pair<std::int64_t, std::string>{1, "P:Update"}}));
    std::vector<std::string> frame1;
    for (auto& [f, e] : stamps)
        if (f == 1) frame1.push_back(e);
    EXPECT_THAT(frame1, ElementsAre("P:Update", "P:Poke", "P:LateUpdate"));
}

struct DelayCase {
    std::string name;
    float delay;
    std::optional<float> interval;  // none: once
    // Reaches past the last expected run where possible, so that a surplus call would show up in
    // the comparison.
    int frames;
    std::vector<std::int64_t> runs;
};
void PrintTo(const DelayCase& c, std::ostream* os) {
    *os << c.name;
}

class InvokeDelayTest : public InvokeTest, public testing::WithParamInterface<DelayCase> {};

TEST_P(InvokeDelayTest, RunsInTheExpectedFrames) {
    const DelayCase& c = GetParam();
    start = world->time().frameCount();
    // Tests whether an interval is present, not its value: an interval of 0 still goes to
    // InvokeRepeating.
    if (c.interval)
        probe->InvokeRepeating("Ping", c.delay, *c.interval);
    else
        probe->Invoke("Ping", c.delay);
    Run(c.frames);
    EXPECT_EQ(FramesOf("P:Ping"), c.runs);
    EXPECT_THAT(world->log().Lines(), IsEmpty());
}

// Frames last 0.02 seconds, so one second is frame 50. Repeats are counted from the due time, not
// from the frame of the first run: with delay 0 and interval 0.1 the calls come in frames 1, 5, 10
// and 15, not 1, 6, 11 and 16. Likewise 0.3 then 0.5 gives 15, 15 + 25 = 40 and 65.
INSTANTIATE_TEST_SUITE_P(
    Delays, InvokeDelayTest,
    testing::Values(DelayCase{"Zero", 0.0f, std::nullopt, 3, {1}},
                    DelayCase{"OneSecond", 1.0f, std::nullopt, 60, {50}},
                    // float delays keep the value written: 0.1 is 5 frames of 0.02, not 6
                    DelayCase{"TenthOfASecond", 0.1f, std::nullopt, 10, {5}},
                    DelayCase{"Repeating", 0.0f, 0.1f, 16, {1, 5, 10, 15}},
                    DelayCase{"RepeatingAfterDelay", 0.3f, 0.5f, 70, {15, 40, 65}},
                    // an interval of 0 repeats once a frame, it does not spin
                    DelayCase{"RepeatingEveryFrame", 0.0f, 0.0f, 3, {1, 2, 3}},
                    DelayCase{"NegativeIntervalIsEveryFrame", 0.0f, -2.0f, 3, {1, 2, 3}},
                    DelayCase{"NotANumberDelayIsNone", std::nanf(""), std::nullopt, 3, {1}}),
    [](const testing::TestParamInfo<DelayCase>& p) { return p.param.name; });

TEST_F(InvokeTest, CancelInsideTheCallStopsTheRepetition) {
    probe->onPoke = [](HookProbe& p) {
        EXPECT_TRUE(p.IsInvoking("Poke"));  // a repeating call counts while it runs
        // The probe's updates are 2 in frame 1 and 3 in frame 2, so Poke cancels itself during its
        // second run.
        if (p.updates >= 3) p.CancelInvoke("Poke");
    };
    probe->InvokeRepeating("Poke", 0, 0.02f);
    probe->InvokeRepeating("Ping", 0, 0.02f);
    start = world->time().frameCount();
    Run(6);
    EXPECT_EQ(FramesOf("P:Poke"), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(FramesOf("P:Ping").size(), 6u);
    EXPECT_FALSE(probe->IsInvoking("Poke"));
    EXPECT_TRUE(probe->IsInvoking("Ping"));
    // Without a name it cancels the calls still pending on this probe, here Ping.
    probe->CancelInvoke();
    EXPECT_FALSE(probe->IsInvoking("Ping"));
    Run(2);
    EXPECT_EQ(FramesOf("P:Ping").size(), 6u);
}

TEST_F(InvokeTest, CancelFromAnotherCallInTheSamePhaseHoldsForAnAlreadyRunCall) {
    // Ping repeats every frame and has run this frame when Poke cancels it.
    probe->InvokeRepeating("Ping", 0, 0);
    auto* other = world->CreateGameObject("Q").AddComponent<HookProbe>();
    other->label = "Q";
    other->onPoke = [&](HookProbe&) {
        EXPECT_TRUE(probe->IsInvoking("Ping"));
        probe->CancelInvoke("Ping");
        EXPECT_FALSE(probe->IsInvoking("Ping"));
    };
    start = world->time().frameCount();
    Run(1);
    // Asked for after frame 1, so 0.04 seconds later is frame 3. Ping has its run in that frame
    // before Poke cancels it, and frames 4 and 5 stay empty.
    other->Invoke("Poke", 0.04f);
    Run(4);
    EXPECT_EQ(FramesOf("P:Ping"), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(FramesOf("Q:Poke"), std::vector<std::int64_t>{3});
}

TEST_F(InvokeTest, RemovingTheObjectCancelsItsCalls) {
    probe->InvokeRepeating("Ping", 0, 0.02f);
    probe->Invoke("Pong", 0.1f);
    probe->onUpdate = [](HookProbe& p) {
        // Update 3 is frame 2. Ping still runs in that frame, while Pong, due in frame 5, never
        // does.
        if (p.updates == 3) p.world().Destroy(p.gameObject());
    };
    start = world->time().frameCount();
    Run(8);
    // The frame of the removal still has its call; nothing after.
    EXPECT_EQ(FramesOf("P:Ping"), (std::vector<std::int64_t>{1, 2}));
    EXPECT_THAT(FramesOf("P:Pong"), IsEmpty());
    // The entries must leave the queue, not merely be skipped when they come due.
    EXPECT_EQ(world->invokes().Count(), 0u);
}

TEST_F(InvokeTest, UnknownOrUnfitOperationIsLogged) {
    probe->Invoke("Nope", 0);
    probe->Invoke("TakeInt", 0);  // needs an argument a delayed call cannot give
    // Queued behind the two bad calls, to show that a failed lookup does not stop the rest of the
    // queue.
    probe->Invoke("Ping", 0);
    Run(1);
    EXPECT_TRUE(
        world->log().Contains("Trying to Invoke method: test::HookProbe.Nope couldn't be called."));
    EXPECT_TRUE(world->log().Contains("test::HookProbe.TakeInt on 'P'"));
    EXPECT_EQ(FramesOf("P:Ping").size(), 1u);
}

}  // namespace
}  // namespace engine
