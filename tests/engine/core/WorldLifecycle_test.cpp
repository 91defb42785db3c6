// Awake, OnEnable, Start and OnDisable: when they run, how often, and in which order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

// Switches objects and behaviours on and off, both between frames and from inside hooks, and
// compares the recorded hooks with complete expected lists. EarlyProbe differs from HookProbe only
// in its execution order of -100, which shows where that order beats the order of creation and
// where it does not. The probes share one static event list: the fixture clears it before each
// test, and TakeEvents drains it, so set-up events have to be taken before the step under test.
class EarlyProbe : public HookProbe {
  public:
    static void Describe(ClassBuilder<EarlyProbe>& c) { c.executionOrder(-100); }
};

const Registry& Classes() {
    // Scene JSON names its components by the strings registered here, so a type has to be added
    // before a scene can use it.
    static const Registry registry = [] {
        Registry r;
        RegisterEngineClasses(r);
        r.Add<HookProbe>("test::HookProbe");
        r.Add<EarlyProbe>("test::EarlyProbe");
        return r;
    }();
    return registry;
}

std::vector<std::string> TakeEvents() {
    return HookProbe::TakeEvents();
}

class WorldLifecycleTest : public testing::Test {
  protected:
    void SetUp() override {
        HookProbe::Events().clear();
        // No fixed steps unless a test asks for them: the lists stay short.
        world->time().setFixedDeltaTime(1e6f);
    }
    TestWorld world{Classes()};
};

TEST_F(WorldLifecycleTest, StartFollowsExecutionOrderThenCreationOrder) {
    auto* a = world->CreateGameObject("A").AddComponent<HookProbe>();
    world->CreateGameObject("B").AddComponent<EarlyProbe>();
    world->CreateGameObject("C").AddComponent<HookProbe>();
    // A Start that brings a new component to life: it starts in the same phase.
    a->onStart = [](HookProbe& p) { p.world().CreateGameObject("D").AddComponent<EarlyProbe>(); };
    // Awake and OnEnable ran as the components were added; they are dropped here so the list
    // begins with the starts.
    TakeEvents();

    world->RunFrame(0.02);

    // B goes first through its order of -100. D is awoken inside A's Start and has the same early
    // order, yet it does not overtake C, which was already waiting; it starts after C, still
    // before the first Update.
    EXPECT_THAT(TakeEvents(),
                ElementsAre("B:Start", "A:Start", "D:Awake", "D:OnEnable", "C:Start", "D:Start",
                            // Update runs in the order the components started
                            "B:Update", "A:Update", "C:Update", "D:Update", "B:LateUpdate",
                            "A:LateUpdate", "C:LateUpdate", "D:LateUpdate"));
}

TEST_F(WorldLifecycleTest, ComponentRemovedBeforeItsFirstFrameNeverStarts) {
    auto* a = world->CreateGameObject("A").AddComponent<HookProbe>();
    // A starts here, a frame ahead of E and G, which decides its place in the last list.
    world->RunFrame(0.02);
    // Made during Update, they wait for the next frame's starts; F is gone by then.
    a->onUpdate = [](HookProbe& p) {
        p.onUpdate = nullptr;
        World& w = p.world();
        w.CreateGameObject("E").AddComponent<HookProbe>();
        GameObject& f = w.CreateGameObject("F");
        f.AddComponent<EarlyProbe>();
        w.CreateGameObject("G").AddComponent<EarlyProbe>();
        // F is removed at the end of the frame that made it, before the next frame's starts.
        w.Destroy(f);
    };
    world->RunFrame(0.02);
    TakeEvents();

    world->RunFrame(0.02);

    // G starts before E because of its order, although E was made first. A still updates ahead of
    // both: it started in an earlier frame, and a low execution order does not move G in front of
    // it.
    EXPECT_THAT(TakeEvents(), ElementsAre("G:Start", "E:Start", "A:Update", "G:Update", "E:Update",
                                          "A:LateUpdate", "G:LateUpdate", "E:LateUpdate"));
}

TEST_F(WorldLifecycleTest, StartRunsOnceWhateverIsSwitched) {
    GameObject& go = world->CreateGameObject("A");
    auto* p = go.AddComponent<HookProbe>();
    world.Frames(1);
    p->setEnabled(false);
    p->setEnabled(true);
    go.SetActive(false);
    go.SetActive(true);
    world.Frames(2);
    std::vector<std::string> events = TakeEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "A:Start"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "A:Awake"), 1);
    // Three times on: when added, by setEnabled(true) and by SetActive(true). The two OnDisable
    // calls come from the matching switches off.
    EXPECT_EQ(std::count(events.begin(), events.end(), "A:OnEnable"), 3);
    EXPECT_EQ(std::count(events.begin(), events.end(), "A:OnDisable"), 2);
}

TEST_F(WorldLifecycleTest, ComponentActivatedDuringUpdateStartsNextFrameBeforeItsUpdate) {
    auto* a = world->CreateGameObject("A").AddComponent<HookProbe>();
    GameObject& b = world->CreateGameObject("B");
    // Switched off before the component is added, so that AddComponent does not awake it.
    b.SetActive(false);
    b.AddComponent<HookProbe>();
    // Brings fixed steps back, one for each 0.02 s frame, to show that Start comes before the
    // first FixedUpdate as well.
    world->time().setFixedDeltaTime(0.02f);
    world.Frames(1);
    a->onUpdate = [&](HookProbe&) {
        if (!b.activeSelf()) b.SetActive(true);
    };
    TakeEvents();

    world->RunFrame(0.02);
    // B comes alive in the middle of A's Update, but it has not started and so gets neither Update
    // nor LateUpdate in this frame.
    EXPECT_THAT(TakeEvents(),
                ElementsAre("A:FixedUpdate", "A:Update", "B:Awake", "B:OnEnable", "A:LateUpdate"));
    world->RunFrame(0.02);
    EXPECT_THAT(TakeEvents(), ElementsAre("B:Start", "A:FixedUpdate", "B:FixedUpdate", "A:Update",
                                          "B:Update", "A:LateUpdate", "B:LateUpdate"));
}

TEST_F(WorldLifecycleTest, DisabledBehaviourInSceneAwakesButDoesNotEnableOrStart) {
    // Awake depends on the object being active, not on the component's own flag, so it runs here
    // without OnEnable.
    world.LoadSceneJson("s", R"({"objects": [{"name": "Obj",
        "components": [{"type": "test::HookProbe", "enabled": false}]}]})");
    world.Frames(2);
    EXPECT_THAT(TakeEvents(), ElementsAre("Obj:Awake"));

    auto* p = world.Object("Obj").GetComponent<HookProbe>();
    p->setEnabled(true);
    // OnEnable runs inside setEnabled itself; Start waits for the next frame.
    EXPECT_THAT(TakeEvents(), ElementsAre("Obj:OnEnable"));
    world.Frames(1);
    EXPECT_THAT(TakeEvents(), ElementsAre("Obj:Start", "Obj:Update", "Obj:LateUpdate"));
}

TEST_F(WorldLifecycleTest, SetActiveSwitchesDownTheHierarchyAndInactiveParentsHoldAwake) {
    // C2 is switched off under an active parent, while K is on but lies under the inactive P. Both
    // have to stay silent on loading.
    world.LoadSceneJson("s", R"({"objects": [
        {"name": "R", "components": [{"type": "test::HookProbe"}], "children": [
            {"name": "C1", "components": [{"type": "test::HookProbe"}], "children": [
                {"name": "G", "components": [{"type": "test::HookProbe"}]}]},
            {"name": "C2", "active": false, "components": [{"type": "test::HookProbe"}]}]},
        {"name": "P", "active": false, "components": [{"type": "test::HookProbe"}], "children": [
            {"name": "K", "components": [{"type": "test::HookProbe"}]}]}]})");
    // Parents come before children, and each object gets its Awake and OnEnable together before
    // the next one is awoken.
    EXPECT_THAT(TakeEvents(), ElementsAre("R:Awake", "R:OnEnable", "C1:Awake", "C1:OnEnable",
                                          "G:Awake", "G:OnEnable"));

    world.Object("R").SetActive(false);
    EXPECT_THAT(TakeEvents(), ElementsAre("R:OnDisable", "C1:OnDisable", "G:OnDisable"));
    world.Object("R").SetActive(true);
    // The second time on brings OnEnable without another Awake. C2 stays out because its own flag
    // is still off.
    EXPECT_THAT(TakeEvents(), ElementsAre("R:OnEnable", "C1:OnEnable", "G:OnEnable"));
    world.Object("R/C2").SetActive(true);
    EXPECT_THAT(TakeEvents(), ElementsAre("C2:Awake", "C2:OnEnable"));

    // Switching a child of an inactive parent changes nothing until the parent comes on.
    world.Object("P/K").SetActive(false);
    world.Object("P/K").SetActive(true);
    // An object made under an inactive parent is held back just like one loaded there.
    GameObject& late = world->CreateGameObject("Late", &world.Object("P"));
    late.AddComponent<HookProbe>();
    world.Frames(1);
    // C2 starts after G because it came alive later, by the SetActive above. P, K and Late are
    // absent: they have not been awoken.
    EXPECT_THAT(TakeEvents(), ElementsAre("R:Start", "C1:Start", "G:Start", "C2:Start", "R:Update",
                                          "C1:Update", "G:Update", "C2:Update", "R:LateUpdate",
                                          "C1:LateUpdate", "G:LateUpdate", "C2:LateUpdate"));
    world.Object("P").SetActive(true);
    EXPECT_THAT(TakeEvents(), ElementsAre("P:Awake", "P:OnEnable", "K:Awake", "K:OnEnable",
                                          "Late:Awake", "Late:OnEnable"));
}

TEST_F(WorldLifecycleTest, SetEnabledTogglesHooksAndUpdateParticipation) {
    GameObject& go = world->CreateGameObject("A");
    auto* p = go.AddComponent<HookProbe>();
    world.Frames(1);
    TakeEvents();

    p->setEnabled(false);
    p->setEnabled(false);  // no second OnDisable
    world.Frames(3);
    // The one event also proves that three frames passed without an Update or LateUpdate.
    EXPECT_THAT(TakeEvents(), ElementsAre("A:OnDisable"));
    EXPECT_FALSE(p->isActiveAndEnabled());

    p->setEnabled(true);
    world.Frames(1);
    // Back on with no second Start, and updating again within the next frame.
    EXPECT_THAT(TakeEvents(), ElementsAre("A:OnEnable", "A:Update", "A:LateUpdate"));

    // Switched while the object is off: only the flag, the hook comes with the object.
    go.SetActive(false);
    p->setEnabled(false);
    p->setEnabled(true);
    // The single OnDisable comes from SetActive; the two flag switches after it record nothing.
    EXPECT_THAT(TakeEvents(), ElementsAre("A:OnDisable"));
    go.SetActive(true);
    EXPECT_THAT(TakeEvents(), ElementsAre("A:OnEnable"));
}

TEST_F(WorldLifecycleTest, DisablingDuringUpdateTakesEffectAtOnce) {
    auto* a = world->CreateGameObject("A").AddComponent<HookProbe>();
    auto* b = world->CreateGameObject("B").AddComponent<HookProbe>();
    world.Frames(1);
    // A switches off B (later in the list) and itself: neither runs again this frame.
    a->onUpdate = [&](HookProbe& self) {
        b->setEnabled(false);
        self.setEnabled(false);
    };
    TakeEvents();
    world.Frames(1);
    // B's OnDisable runs within A's Update, at the moment of the call. B loses its Update, and
    // both lose their LateUpdate.
    EXPECT_THAT(TakeEvents(), ElementsAre("A:Update", "B:OnDisable", "A:OnDisable"));

    // Left in place, the callback would switch both off again in the next frame.
    a->onUpdate = nullptr;
    b->setEnabled(true);
    a->setEnabled(true);
    world.Frames(1);
    // Back in the lists in the order they came back.
    EXPECT_THAT(TakeEvents(), ElementsAre("B:OnEnable", "A:OnEnable", "B:Update", "A:Update",
                                          "B:LateUpdate", "A:LateUpdate"));
}

TEST_F(WorldLifecycleTest, HooksDisablingThemselvesStopTheChain) {
    world.LoadSceneJson("s", R"({"objects": [{"name": "Obj",
        "components": [{"type": "test::HookProbe"}]}]})");
    auto* p = world.Object("Obj").GetComponent<HookProbe>();
    // Start switches the behaviour off: it must not join the update lists.
    p->onStart = [](HookProbe& self) { self.setEnabled(false); };
    TakeEvents();
    // The second frame would reveal a behaviour that joined the update lists late.
    world.Frames(2);
    EXPECT_THAT(TakeEvents(), ElementsAre("Obj:Start", "Obj:OnDisable"));
    EXPECT_THAT(world->log().Lines(), IsEmpty());
}

}  // namespace
}  // namespace engine
