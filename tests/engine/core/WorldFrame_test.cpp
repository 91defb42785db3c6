// The order of one frame, and how the fixed step follows the scaled clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/EngineClasses.h"
#include "engine/core/World.h"
#include "engine/sequence/Awaitables.h"
#include "tests/support/HookProbe.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing_support::HookProbe;
using testing_support::TestWorld;

// Only reports its removal, so that the frame's list stays readable.
class RemovalWitness : public Behaviour {
  public:
    // Writes to the same list as HookProbe, so removals appear in their place among the probe's
    // events.
    void OnDisable() override { HookProbe::Events().push_back(name() + ":OnDisable"); }
    void OnDestroy() override { HookProbe::Events().push_back(name() + ":OnDestroy"); }
};

const Registry& Classes() {
    // Built once, on the first call, and kept for the rest of the run, so the returned reference
    // stays valid for each world made from it.
    static const Registry registry = [] {
        Registry r;
        RegisterEngineClasses(r);
        r.Add<HookProbe>("test::HookProbe");
        r.Add<RemovalWitness>("test::RemovalWitness");
        return r;
    }();
    return registry;
}

// The awaitable is taken by value and so lives in the coroutine's own frame; a reference to the
// caller's temporary would dangle once the sequence is suspended.
Sequence RecordAfter(auto awaitable, std::string what) {
    co_await std::move(awaitable);
    HookProbe::Events().push_back(what);
}

class WorldFrameTest : public testing::Test {
  protected:
    void SetUp() override {
        HookProbe::Events().clear();
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        assets_ =
            std::filesystem::temp_directory_path() / ("homeday-frame-" + std::to_string(getpid()));
        std::filesystem::create_directories(assets_ / "scenes");
        std::ofstream(assets_ / "scenes" / "next.json") << R"({"objects": [
            {"name": "Loaded", "components": [{"type": "test::HookProbe"}]}]})";
        // LoadScene("next") in the test below finds its file through these assets, so they have to
        // be set before the frame runs.
        world->scenes().SetAssets(AssetFiles(assets_));
    }
    void TearDown() override { std::filesystem::remove_all(assets_); }

    std::filesystem::path assets_;
    TestWorld world{Classes()};
};

TEST_F(WorldFrameTest, OneFrameRunsItsPhasesInOrder) {
    GameObject& a = world->CreateGameObject("A");
    auto* probe = a.AddComponent<HookProbe>();
    GameObject& victim = world->CreateGameObject("Victim");
    victim.AddComponent<RemovalWitness>();
    bool flag = false;

    probe->StartSequence(RecordAfter(NextFixedStep(), "seq:NextFixedStep"));
    // Due within the single 0.05 s frame, so it resumes in that same frame, after Update.
    probe->StartSequence(RecordAfter(Seconds(0.05), "seq:Seconds"));
    probe->StartSequence(RecordAfter(EndOfFrame(), "seq:EndOfFrame"));
    probe->onUpdate = [&](HookProbe& p) {
        // Even with no delay the call is not made on the spot: A:Ping comes after A:Update has
        // been recorded.
        p.Invoke("Ping", 0);
        flag = true;
        p.world().Destroy(victim);
        // The load waits for the end of the frame, so A still gets its LateUpdate and Victim is
        // removed before the old scene goes.
        p.world().scenes().LoadScene("next");
    };
    world->input().QueueTouch(a);
    // Drops the Awake and OnEnable recorded while the objects were set up.
    HookProbe::Events().clear();

    // 0.05 s holds two fixed steps of 0.02.
    world->RunFrame(0.05);

    // The sequence waiting for a fixed step resumes after the first of the two steps, not after
    // both. Loaded gets Awake and OnEnable only; its Start is not part of this frame.
    EXPECT_THAT(HookProbe::Events(),
                ElementsAre("A:Start", "A:FixedUpdate", "seq:NextFixedStep", "A:FixedUpdate",
                            "A:OnMouseDown", "A:Update", "A:Ping", "seq:Seconds", "A:LateUpdate",
                            "seq:EndOfFrame", "Victim:OnDisable", "Victim:OnDestroy",
                            // the old scene goes, then the requested one comes alive
                            "A:OnDisable", "A:OnDestroy", "Loaded:Awake", "Loaded:OnEnable"));
    EXPECT_TRUE(flag);
    EXPECT_EQ(world->scenes().activeSceneName(), "next");
    // GoogleTest evaluates the streamed message only on failure, so front() is not called on an
    // empty log.
    EXPECT_TRUE(world->log().Lines().empty()) << world->log().Lines().front().text;
}

TEST_F(WorldFrameTest, UntilIsCheckedAfterUpdateAndBeforeLateUpdate) {
    auto* probe = world->CreateGameObject("A").AddComponent<HookProbe>();
    bool flag = false;
    // True only during the third frame, the one run after the list is cleared.
    probe->onUpdate = [&](HookProbe&) { flag = world->time().frameCount() == 3; };
    probe->StartSequence(RecordAfter(Until([&] { return flag; }), "seq:Until"));
    world.Frames(2);
    HookProbe::Events().clear();

    world.Frames(1);

    EXPECT_THAT(HookProbe::Events(),
                ElementsAre("A:FixedUpdate", "A:Update", "seq:Until", "A:LateUpdate"));
}

// One run of the clock: the n-th entry of stepsPerFrame is the number of fixed steps expected in
// the n-th frame.
struct FixedCase {
    std::vector<double> frames;
    float timeScale;
    std::vector<int> stepsPerFrame;
};

class FixedStepTest : public testing::TestWithParam<FixedCase> {};

TEST_P(FixedStepTest, StepsComeFromAccumulatedScaledTime) {
    HookProbe::Events().clear();
    // A new world for each case, so no time left over from another case counts towards the first
    // step.
    TestWorld world(Classes());
    auto* probe = world->CreateGameObject("A").AddComponent<HookProbe>();
    int steps = 0;
    float seenDelta = 0;
    // Inside a fixed step deltaTime has to be the step's length, whatever the frame's length or
    // the time scale.
    probe->onFixedUpdate = [&](HookProbe& p) {
        ++steps;
        seenDelta = p.world().time().deltaTime();
    };
    world->time().setTimeScale(GetParam().timeScale);
    std::vector<int> perFrame;
    for (double dt : GetParam().frames) {
        steps = 0;
        world->RunFrame(dt);
        perFrame.push_back(steps);
    }
    EXPECT_EQ(perFrame, GetParam().stepsPerFrame);
    // At time scale 0 no step runs and seenDelta keeps its initial 0, which leaves nothing to
    // compare.
    if (seenDelta != 0) {
        EXPECT_FLOAT_EQ(seenDelta, 0.02f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clock, FixedStepTest,
    testing::Values(FixedCase{{0.02, 0.02, 0.02}, 1.0f, {1, 1, 1}},
                    FixedCase{{0.01, 0.01, 0.01, 0.01}, 1.0f, {0, 1, 0, 1}},
                    FixedCase{{0.05, 0.05}, 1.0f, {2, 3}}, FixedCase{{0.1}, 1.0f, {5}},
                    FixedCase{{0.02, 0.02, 0.02, 0.02}, 0.5f, {0, 1, 0, 1}},
                    FixedCase{{0.02, 0.02}, 0.0f, {0, 0}},
                    // 50 frames of 0.02 make 50 steps, none lost to rounding
                    FixedCase{std::vector<double>(50, 0.02), 1.0f, std::vector<int>(50, 1)},
                    // A frame runs at most its cap of steps and drops the rest of its time
                    FixedCase{{1.0, 0.02}, 1.0f, {50, 1}}, FixedCase{{1e300, 0.02}, 1.0f, {50, 1}},
                    FixedCase{{0.1, 0.02}, 1e6f, {50, 50}}));

}  // namespace
}  // namespace engine
