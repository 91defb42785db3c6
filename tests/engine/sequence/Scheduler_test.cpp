// Timed sequences: when each wait resumes, how a sequence ends (finished, stopped, its
// object switched off or removed, an error), and how sequences wait for each other.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineClasses.h"
#include "engine/core/IndexError.h"
#include "engine/core/World.h"
#include "engine/sequence/Awaitables.h"
#include "tests/support/HookProbe.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing_support::HookProbe;
using testing_support::TestWorld;

// Adds no hooks, so it can own sequences without recording events of its own.
class Host : public Behaviour {};

const Registry& Classes() {
    static const Registry registry = [] {
        Registry r;
        RegisterEngineClasses(r);
        r.Add<HookProbe>("test::HookProbe");
        r.Add<Host>("test::Host");
        return r;
    }();
    return registry;
}

using Events = std::vector<std::string>;

// Records "name:k" after each of `steps` waits of the awaitable made by `wait`.
template <class MakeWait>
Sequence Repeat(MakeWait wait, int steps, Events* out, std::string name) {
    out->push_back(name + ":begin");
    // With steps 0 the body never suspends, and the sequence is over before StartSequence returns.
    for (int k = 1; k <= steps; ++k) {
        co_await wait();
        out->push_back(name + ":" + std::to_string(k));
    }
}

// Parameters are taken by value because the coroutine frame outlives the call that made it;
// references to temporaries would dangle after the first wait.
Sequence Wait(auto awaitable, Events* out, std::string name) {
    out->push_back(name + ":begin");
    co_await std::move(awaitable);
    out->push_back(name + ":end");
}

// Marks when its frame is freed, which tells that the scheduler let the sequence go.
struct FrameGuard {
    Events* out;
    std::string name;
    // Runs when the body finishes or throws, and also when a suspended frame is destroyed, since
    // that destroys the locals alive at the wait.
    ~FrameGuard() { out->push_back(name + ":freed"); }
};

// Has no way out of its loop, so "freed" can only come from the scheduler destroying the frame at
// its wait.
Sequence Forever(Events* out, std::string name) {
    FrameGuard guard{out, name};
    out->push_back(name + ":begin");
    for (;;) {
        co_await NextFrame();
        out->push_back(name + ":tick");
    }
}

class SchedulerTest : public testing::Test {
  protected:
    void SetUp() override {
        // Keeps fixed steps out of the way; the test that needs one sets its own length.
        world->time().setFixedDeltaTime(1e6f);
        go = &world->CreateGameObject("Owner");
        host = go->AddComponent<Host>();
    }
    int Active() { return static_cast<int>(world->scheduler().ActiveCount()); }

    Events events;  // outlives the world: frames write into it until the end
    TestWorld world{Classes()};
    GameObject* go = nullptr;
    Host* host = nullptr;
};

// ---- when a wait resumes -------------------------------------------------------------

struct WaitCase {
    std::string name;
    // Called from Update in the starting frame, with the place to store the resume frame and the
    // world to read it from.
    std::function<Sequence(std::int64_t*, World*)> make;
    // Real seconds per frame. Game time moves by this length times timeScale, which is what
    // separates Seconds from RealSeconds in the cases below.
    double dt;
    float timeScale;
    int frames;  // frames after the starting one; -1: not within kLong frames
};
// At 0.02 seconds a frame this is 20 real seconds, far beyond the waits that are expected to end.
constexpr int kLong = 1000;
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

// Leaves the target at the caller's -1 unless the wait ends, so -1 in a test means that it never
// resumed.
Sequence Resumes(auto awaitable, std::int64_t* resumed, World* w) {
    co_await std::move(awaitable);
    *resumed = w->time().frameCount();
}

class WaitTimingTest : public testing::TestWithParam<WaitCase> {};

TEST_P(WaitTimingTest, ResumesAfterTheRightNumberOfFrames) {
    const WaitCase& c = GetParam();
    TestWorld world(Classes());
    world->time().setTimeScale(c.timeScale);
    auto* probe = world->CreateGameObject("Owner").AddComponent<HookProbe>();
    // Moves the frame count off zero, so a result must be measured from the starting frame to come
    // out right.
    world.Frames(3, c.dt);
    std::int64_t started = -1;
    std::int64_t resumed = -1;
    // Started from Update, as game code does.
    probe->onUpdate = [&](HookProbe& p) {
        // Update comes back every frame, but the wait under test may start only once.
        if (started >= 0) return;
        started = p.world().time().frameCount();
        p.StartSequence(c.make(&resumed, &p.world()));
    };
    // The first pass is the starting frame itself, hence the one extra: kLong frames still follow
    // it. The loop ends early once the wait has resumed.
    for (int i = 0; i < kLong + 1 && resumed < 0; ++i)
        world->RunFrame(c.dt);
    if (c.frames < 0) {
        EXPECT_EQ(resumed, -1) << "resumed " << resumed - started << " frames later";
    } else {
        EXPECT_EQ(resumed - started, c.frames);
    }
    // Zero and negative lengths are accepted quietly, without a log line.
    EXPECT_THAT(world->log().Lines(), IsEmpty());
}

// Lets the table hold awaitables of different types behind one function type. The captured
// awaitable is const inside the lambda, so each call hands Resumes a copy of its own to move from.
WaitCase Case(std::string name, auto awaitable, double dt, float scale, int frames) {
    return {std::move(name),
            [awaitable](std::int64_t* r, World* w) { return Resumes(awaitable, r, w); }, dt, scale,
            frames};
}

// Expected counts are length divided by game time per frame: 1 / 0.02 is 50, at half scale 1 /
// 0.01 is 100. As a double, 0.1f is about 0.1000000015, just over five frames, and must still end
// on the fifth. At scale 0.00001 a wait of 0.1 would need 500000 frames, so it counts as held,
// while real time passes as usual. At scale 0 no game time passes, so no fixed step comes due.
INSTANTIATE_TEST_SUITE_P(
    Waits, WaitTimingTest,
    testing::Values(Case("SecondsZeroIsNextFrame", Seconds(0), 0.02, 1.0f, 1),
                    Case("NegativeSecondsIsNextFrame", Seconds(-3), 0.02, 1.0f, 1),
                    Case("NextFrame", NextFrame(), 0.02, 1.0f, 1),
                    Case("OneSecondIsFiftyFrames", Seconds(1), 0.02, 1.0f, 50),
                    Case("HalfSecond", Seconds(0.5), 0.02, 1.0f, 25),
                    Case("TenthAsDouble", Seconds(0.1), 0.02, 1.0f, 5),
                    // game fields are floats: 0.1f must not lose a frame to its rounding
                    Case("TenthAsFloat", Seconds(0.1f), 0.02, 1.0f, 5),
                    Case("ThreeTenthsAsFloat", Seconds(0.3f), 0.02, 1.0f, 15),
                    Case("SecondsAtHalfScale", Seconds(1), 0.02, 0.5f, 100),
                    Case("SecondsAtOddFrameLength", Seconds(1), 1.0 / 60.0, 1.0f, 60),
                    Case("FrozenGameHoldsSeconds", Seconds(0.1), 0.02, 0.00001f, -1),
                    Case("FrozenGameRunsRealSeconds", RealSeconds(0.1), 0.02, 0.00001f, 5),
                    Case("RealSecondsAsFloat", RealSeconds(0.3f), 0.02, 1.0f, 15),
                    Case("StoppedGameRunsRealSeconds", RealSeconds(1), 0.02, 0.0f, 50),
                    Case("StoppedGameHoldsNextFixedStep", NextFixedStep(), 0.02, 0.0f, -1)),
    [](const testing::TestParamInfo<WaitCase>& p) { return p.param.name; });

TEST_F(SchedulerTest, OneSecondStaysFiftyFramesLateInALongSession) {
    // By now the clock reads 3600 seconds, summed from many small steps, so its rounding error is
    // larger than at the start and must not cost the wait a frame.
    world.Frames(180000);  // an hour at 50 frames a second
    std::int64_t resumed = -1;
    host->StartSequence(Resumes(Seconds(1), &resumed, &world.world()));
    // No frame has run since the start, so the count is still that of the starting moment.
    const std::int64_t started = world->time().frameCount();
    world.Frames(50);
    EXPECT_EQ(resumed - started, 50);
}

TEST_F(SchedulerTest, ABadWaitLengthHoldsUpNoOtherWait) {
    // 0/0 in game code: whatever it does itself, the other waits still come on time.
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    std::int64_t resumed[4] = {-1, -1, -1, -1};
    host->StartSequence(Resumes(Seconds(nan), &resumed[0], &world.world()));
    host->StartSequence(Resumes(Seconds(inf), &resumed[1], &world.world()));
    host->StartSequence(Resumes(Seconds(0.1), &resumed[2], &world.world()));
    host->StartSequence(Resumes(RealSeconds(nan), &resumed[3], &world.world()));
    std::int64_t realResumed = -1;
    host->StartSequence(Resumes(RealSeconds(0.1), &realResumed, &world.world()));
    const std::int64_t started = world->time().frameCount();
    world.Frames(10);
    EXPECT_EQ(resumed[2] - started, 5);
    EXPECT_EQ(realResumed - started, 5);
    // Infinity is a valid length, unlike NaN, so this one is still waiting after the ten frames.
    EXPECT_EQ(resumed[1], -1);  // forever is forever
    // Not a length at all: taken as none, the next frame.
    EXPECT_EQ(resumed[0] - started, 1);
    EXPECT_EQ(resumed[3] - started, 1);
}

TEST_F(SchedulerTest, NextFixedStepWaitsForAFrameWithAStep) {
    world->time().setFixedDeltaTime(0.02f);
    std::int64_t resumed = -1;
    host->StartSequence(Resumes(NextFixedStep(), &resumed, &world.world()));
    // Half a step gathers no fixed step; the second frame completes 0.02 and brings one. The 2
    // below is the absolute frame count, as nothing ran a frame before.
    world->RunFrame(0.01);
    EXPECT_EQ(resumed, -1);
    world->RunFrame(0.01);
    EXPECT_EQ(resumed, 2);
}

// ---- starting and stopping -----------------------------------------------------------

TEST_F(SchedulerTest, StartRunsTheFirstStepAtOnce) {
    SequenceHandle h = host->StartSequence(Wait(NextFrame(), &events, "s"));
    EXPECT_THAT(events, ElementsAre("s:begin"));
    EXPECT_TRUE(world->scheduler().IsRunning(h));

    // One without a wait is over before StartSequence returns.
    SequenceHandle done = host->StartSequence(Repeat([] { return NextFrame(); }, 0, &events, "q"));
    EXPECT_FALSE(world->scheduler().IsRunning(done));
    EXPECT_EQ(Active(), 1);
    world.Frames(1);
    // The finished sequence adds nothing in the frame, and only the waiting one resumes.
    EXPECT_THAT(events, ElementsAre("s:begin", "q:begin", "s:end"));
    EXPECT_EQ(Active(), 0);
}

TEST_F(SchedulerTest, StopFromOutsideEndsOnlyThatSequence) {
    SequenceHandle a = host->StartSequence(Forever(&events, "a"));
    host->StartSequence(Forever(&events, "b"));
    world.Frames(1);
    host->StopSequence(a);
    host->StopSequence(a);  // twice is harmless
    world.Frames(1);
    // "a:freed" stands before the second "b:tick" because stopping frees a suspended sequence at
    // once, not in the next frame. It appears once although the stop was called twice.
    EXPECT_THAT(events, ElementsAre("a:begin", "b:begin", "a:tick", "b:tick", "a:freed", "b:tick"));
    EXPECT_FALSE(world->scheduler().IsRunning(a));

    // A stale handle must not reach the sequence that now uses its slot.
    events.clear();
    SequenceHandle c = host->StartSequence(Forever(&events, "c"));
    host->StopSequence(a);
    EXPECT_TRUE(world->scheduler().IsRunning(c));
    // An empty handle names no sequence, so stopping it must leave the running one alone.
    host->StopSequence(SequenceHandle{});
    EXPECT_TRUE(world->scheduler().IsRunning(c));
}

Sequence StopsItself(Behaviour* owner, SequenceHandle* self, Events* out, bool all) {
    FrameGuard guard{out, "self"};
    // The handle is written through the pointer only after StartSequence returns, and the first
    // step runs before that. This wait puts off reading *self until it is filled in.
    co_await NextFrame();
    if (all)
        owner->StopAllSequences();
    else
        owner->StopSequence(*self);
    out->push_back("self:rest of step");  // the step itself runs to its next wait
    co_await NextFrame();
    out->push_back("self:never");
}

Sequence SwitchesOwnObjectOff(GameObject* go, Events* out) {
    FrameGuard guard{out, "off"};
    co_await NextFrame();
    // Stops the sequence that is running this very line. A running coroutine cannot be destroyed,
    // so the rest of the step goes on and the frame is freed at the next wait.
    go->SetActive(false);
    out->push_back("off:rest of step");
    // Would last five frames; the test runs ten, enough for the last line to show up if the
    // sequence survived.
    co_await Seconds(0.1);
    out->push_back("off:never");
}

TEST_F(SchedulerTest, StopInsideItsOwnStepEndsItAtTheNextWait) {
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "StopAllSequences" : "StopSequence");
        events.clear();
        // Declared before the call because its address goes into the coroutine's frame.
        SequenceHandle h;
        h = host->StartSequence(StopsItself(host, &h, &events, all));
        world.Frames(3);
        EXPECT_THAT(events, ElementsAre("self:rest of step", "self:freed"));
        EXPECT_FALSE(world->scheduler().IsRunning(h));
        EXPECT_EQ(Active(), 0);
    }
    events.clear();
    host->StartSequence(SwitchesOwnObjectOff(go, &events));
    world.Frames(10);
    EXPECT_THAT(events, ElementsAre("off:rest of step", "off:freed"));
    EXPECT_EQ(Active(), 0);
}

TEST_F(SchedulerTest, SwitchingTheObjectOffStopsEveryBehavioursSequences) {
    // Sits below the owner, so switching the owner off makes it inactive too, without a SetActive
    // of its own.
    GameObject& child = world->CreateGameObject("Child", go);
    auto* disabled = go->AddComponent<Host>();
    auto* onChild = child.AddComponent<Host>();
    GameObject& other = world->CreateGameObject("Other");
    auto* elsewhere = other.AddComponent<Host>();
    host->StartSequence(Forever(&events, "host"));
    disabled->StartSequence(Forever(&events, "disabled"));
    disabled->setEnabled(false);  // a disabled behaviour's sequences go on...
    onChild->StartSequence(Forever(&events, "child"));
    elsewhere->StartSequence(Forever(&events, "other"));
    world.Frames(1);
    EXPECT_THAT(events, testing::Contains("disabled:tick"));

    events.clear();
    go->SetActive(false);  // ...until the object is switched off
    // The frames are freed inside SetActive itself, before another world frame runs. Their order
    // among each other is left open.
    EXPECT_THAT(events,
                testing::UnorderedElementsAre("host:freed", "disabled:freed", "child:freed"));
    events.clear();
    go->SetActive(true);  // nothing comes back
    world.Frames(2);
    EXPECT_THAT(events, ElementsAre("other:tick", "other:tick"));
    EXPECT_EQ(Active(), 1);

    // An inactive object cannot start one.
    go->SetActive(false);
    SequenceHandle refused = host->StartSequence(Forever(&events, "late"));
    // A refused start returns an empty handle, which tests as false.
    EXPECT_FALSE(refused);
    EXPECT_TRUE(world->log().Contains("Sequence couldn't be started because the object 'Owner'"));
}

TEST_F(SchedulerTest, RemovingTheObjectEndsItsSequencesAtTheEndOfTheFrame) {
    host->StartSequence(Forever(&events, "a"));
    auto* probe = go->AddComponent<HookProbe>();
    world.Frames(1);
    events.clear();
    probe->onUpdate = [&](HookProbe& p) { p.world().Destroy(p.gameObject()); };
    // Three frames give only one tick: Destroy lets the current frame finish, and the sequence is
    // freed before the next one.
    world.Frames(3);
    // Still there for the rest of the frame in which it was removed.
    EXPECT_THAT(events, ElementsAre("a:tick", "a:freed"));
    EXPECT_EQ(Active(), 0);
}

// ---- errors --------------------------------------------------------------------------

Sequence Throws(std::function<void()> fail, Events* out, std::string name, bool waitFirst) {
    FrameGuard guard{out, name};
    // Picks where the error comes up: inside the StartSequence call, or in a later step run by the
    // world's frame.
    if (waitFirst) co_await NextFrame();
    out->push_back(name + ":before");
    // A throw skips the "after" event and unwinds the body, which destroys the guard and records
    // "freed".
    fail();
    out->push_back(name + ":after");
}

struct ErrorCase {
    std::string name;
    std::function<void()> fail;
    std::string logged;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class SequenceErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(SequenceErrorTest, ErrorEndsThatSequenceOnlyAndIsLogged) {
    Events events;
    TestWorld world(Classes());
    GameObject& parent = world->CreateGameObject("Level");
    Host* host = world->CreateGameObject("Door", &parent).AddComponent<Host>();
    // Shares its behaviour with the failing sequence, so it shows that the error ends one sequence
    // and not all those of its owner.
    host->StartSequence(Forever(&events, "bystander"));
    for (bool waitFirst : {false, true}) {
        SCOPED_TRACE(waitFirst ? "in a later step" : "in the first step");
        // Leaves just this round's error in the log, which the check for a single line relies on.
        world->log().ClearLines();
        events.clear();
        host->StartSequence(Throws(GetParam().fail, &events, "bad", waitFirst));
        world.Frames(2);
        EXPECT_THAT(events, testing::IsSupersetOf({"bad:before", "bad:freed", "bystander:tick"}));
        EXPECT_THAT(events, testing::Not(testing::Contains("bad:after")));
        ASSERT_EQ(world->log().Lines().size(), 1u);
        EXPECT_THAT(world->log().Lines()[0].text, HasSubstr(GetParam().logged));
        // The log line names the behaviour's registered class and the object's path from its root.
        EXPECT_THAT(world->log().Lines()[0].text, HasSubstr("test::Host on 'Level/Door'"));
    }
    EXPECT_EQ(world->scheduler().ActiveCount(), 1u);
}

// Covers the engine's own two errors, a standard exception whose text is passed on, and a thrown
// int. The int is no std::exception and has no text to show, so a fixed message stands in.
INSTANTIATE_TEST_SUITE_P(
    Errors, SequenceErrorTest,
    testing::Values(ErrorCase{"NullRef",
                              [] {
                                  Ref<GameObject> none;
                                  none->SetActive(true);
                              },
                              "NullReferenceException: Object reference of type 'GameObject'"},
                    ErrorCase{"BadIndex",
                              [] {
                                  std::vector<int> v{1};
                                  At(v, 3);
                              },
                              "IndexOutOfRangeException"},
                    ErrorCase{"Other", [] { throw std::runtime_error("boom"); }, "Exception: boom"},
                    ErrorCase{"NotAnException", [] { throw 7; }, "Unknown error"}),
    [](const testing::TestParamInfo<ErrorCase>& p) { return p.param.name; });

TEST_F(SchedulerTest, FailingUntilPredicateEndsThatSequence) {
    int calls = 0;
    host->StartSequence(Wait(Until([&] {
                                 // The first check is made in StartSequence and the next ones once
                                 // a frame, so the third call falls in frame 2. Frames 3 and 4
                                 // must not call the predicate again.
                                 if (++calls == 3) throw std::runtime_error("bad predicate");
                                 return false;
                             }),
                             &events, "u"));
    host->StartSequence(Forever(&events, "other"));
    world.Frames(4);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(world->log().Contains("Exception: bad predicate"));
    EXPECT_EQ(Active(), 1);
}

// ---- waiting for each other ----------------------------------------------------------

Sequence Child(Events* out, std::string name, int frames) {
    out->push_back(name + ":begin");
    // With frames 0 there is no wait, and the child ends within the step that awaits it.
    for (int i = 0; i < frames; ++i)
        co_await NextFrame();
    out->push_back(name + ":end");
}

Sequence Parent(Events* out) {
    out->push_back("parent:begin");
    co_await Child(out, "slow", 2);
    out->push_back("parent:after slow");
    co_await Child(out, "quick", 0);  // over at once: no frame lost
    out->push_back("parent:after quick");
    co_await Child(out, "nested", 1);
    out->push_back("parent:end");
}

TEST_F(SchedulerTest, AwaitingAChildSequenceWaitsForItsEnd) {
    // Slow takes frames 1 and 2. Its end resumes the parent within frame 2, where quick begins and
    // ends and nested begins, so six new events come in that one frame. Nested ends in frame 3 and
    // the parent with it.
    host->StartSequence(Parent(&events));
    EXPECT_THAT(events, ElementsAre("parent:begin", "slow:begin"));
    world.Frames(1);
    EXPECT_EQ(events.size(), 2u);
    world.Frames(1);
    EXPECT_THAT(events,
                ElementsAre("parent:begin", "slow:begin", "slow:end", "parent:after slow",
                            "quick:begin", "quick:end", "parent:after quick", "nested:begin"));
    world.Frames(1);
    EXPECT_EQ(events.back(), "parent:end");
    EXPECT_EQ(Active(), 0);
}

TEST_F(SchedulerTest, SwitchingOffStopsAParentAndTheChildItWaitsFor) {
    host->StartSequence(Parent(&events));
    world.Frames(1);
    go->SetActive(false);
    // Both the parent and the child it awaits are gone at once. The child had one of its two
    // frames left, so its end event must not appear in the frames that follow.
    EXPECT_EQ(Active(), 0);
    world.Frames(3);
    EXPECT_THAT(events, ElementsAre("parent:begin", "slow:begin"));
}

TEST_F(SchedulerTest, WaitForAHandle) {
    SequenceHandle target = host->StartSequence(Child(&events, "target", 3));
    host->StartSequence(Wait(WaitFor(target), &events, "w1"));
    // Another behaviour's sequence may wait for the same one.
    auto* other = world->CreateGameObject("Other").AddComponent<Host>();
    other->StartSequence(Wait(WaitFor(target), &events, "w2"));
    world.Frames(2);
    EXPECT_THAT(events, ElementsAre("target:begin", "w1:begin", "w2:begin"));
    world.Frames(1);
    // The target ends in frame 3 and both waiters resume in that same frame. The superset leaves
    // their order open.
    EXPECT_THAT(events, testing::IsSupersetOf({"target:end", "w1:end", "w2:end"}));

    // An ended target does not hold the waiter up.
    events.clear();
    host->StartSequence(Wait(WaitFor(target), &events, "late"));
    // No frame runs in between: waiting for an ended sequence goes straight on inside
    // StartSequence.
    EXPECT_THAT(events, ElementsAre("late:begin", "late:end"));

    // Nor does a stopped one.
    events.clear();
    SequenceHandle stopped = host->StartSequence(Forever(&events, "f"));
    host->StartSequence(Wait(WaitFor(stopped), &events, "w3"));
    host->StopSequence(stopped);
    // The stop frees the target first and then wakes its waiter, all before StopSequence returns.
    EXPECT_THAT(events, ElementsAre("f:begin", "w3:begin", "f:freed", "w3:end"));
    EXPECT_EQ(Active(), 0);
}

TEST_F(SchedulerTest, StoppedWaiterIsNotWokenThroughItsOldSlot) {
    SequenceHandle target = host->StartSequence(Child(&events, "target", 5));
    auto* other = world->CreateGameObject("Other").AddComponent<Host>();
    SequenceHandle waiter = other->StartSequence(Wait(WaitFor(target), &events, "waiter"));
    host->StopSequence(waiter);
    // Switching the waiter's object off must count the same as stopping it.
    other->StartSequence(Wait(WaitFor(target), &events, "waiter2"));
    other->gameObject().SetActive(false);
    other->gameObject().SetActive(true);
    // New sequences take the freed slots; the target's end must not wake them.
    other->StartSequence(Wait(Seconds(10), &events, "newcomer"));
    host->StartSequence(Wait(Seconds(10), &events, "newcomer2"));
    // The target ends in frame 5, so its waiters would be woken within these six frames, long
    // before the newcomers' ten seconds.
    world.Frames(6);
    EXPECT_THAT(events, testing::Contains("target:end"));
    EXPECT_THAT(events, testing::Not(testing::Contains("newcomer:end")));
    EXPECT_THAT(events, testing::Not(testing::Contains("newcomer2:end")));
    EXPECT_THAT(events, testing::Not(testing::Contains("waiter:end")));
    EXPECT_THAT(events, testing::Not(testing::Contains("waiter2:end")));
    // Brings the total to 506 frames, past the 500 that ten seconds take. A count of exactly 1
    // shows that the newcomers end by their own wait and do not resume twice.
    world.Frames(500);
    EXPECT_EQ(std::count(events.begin(), events.end(), "newcomer:end"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "newcomer2:end"), 1);
}

TEST_F(SchedulerTest, UntilIsCheckedAtOnceThenOnceAFrame) {
    int calls = 0;
    bool open = false;
    // The predicate holds references to locals of this test, so the sequence has to end before the
    // test body does.
    host->StartSequence(Wait(Until([&] {
                                 ++calls;
                                 return open;
                             }),
                             &events, "u"));
    EXPECT_EQ(calls, 1);
    world.Frames(3);
    // One check at the start and one in each of three frames.
    EXPECT_EQ(calls, 4);
    open = true;
    world.Frames(1);
    EXPECT_THAT(events, ElementsAre("u:begin", "u:end"));
    world.Frames(2);
    // The fifth check saw the open flag and ended the wait; the two frames after it check no more.
    EXPECT_EQ(calls, 5);

    // True at once: no wait at all.
    events.clear();
    host->StartSequence(Wait(Until([] { return true; }), &events, "now"));
    EXPECT_THAT(events, ElementsAre("now:begin", "now:end"));
}

}  // namespace
}  // namespace engine
