// Removal: when it happens, what it takes with it, which hooks it runs, and what
// survives a scene change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineClasses.h"
#include "engine/core/World.h"
#include "engine/sequence/Awaitables.h"
#include "tests/support/HookProbe.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using testing_support::HookProbe;
using testing_support::TestWorld;

// Removes objects and components in several ways and compares the hooks that HookProbe records
// with the exact order expected. The probes write to one static list, which the fixture clears
// before each test and TakeEvents drains, so each check sees just the events since the last one.
// Destroy only files a request, and a test has to run a frame before the removal and its hooks can
// be seen; AdoptScene, by contrast, acts at once.
const Registry& Classes() {
    return HookProbe::Classes();
}

std::vector<std::string> TakeEvents() {
    return HookProbe::TakeEvents();
}

class WorldDestroyTest : public testing::Test {
  protected:
    void SetUp() override {
        HookProbe::Events().clear();
        // A step of a million seconds is never reached in these short runs, which keeps
        // FixedUpdate out of the expected lists.
        world->time().setFixedDeltaTime(1e6f);
    }
    HookProbe* Probe(const std::string& name, GameObject* parent = nullptr) {
        return world->CreateGameObject(name, parent).AddComponent<HookProbe>();
    }
    TestWorld world{Classes()};
};

TEST_F(WorldDestroyTest, DelayedRemovalHappensAtTheEndOfTheDueFrame) {
    struct Case {
        float delay;
        int frames;
    };
    // The counts fit frames of 0.02 s: 1.0 / 0.02 = 50, 0.1 / 0.02 = 5 and 0.3 / 0.02 = 15.
    // Rounding in the clock must not move the removal a frame early or late.
    for (Case c : {Case{1.0f, 50}, Case{0.1f, 5}, Case{0.3f, 15}}) {
        SCOPED_TRACE(c.delay);
        // A Ref turns false once its object is gone, so it can still be asked after the removal,
        // when a plain reference would dangle.
        Ref<GameObject> go(&world->CreateGameObject("Later"));
        world->Destroy(*go, c.delay);
        world.Frames(c.frames - 1);
        EXPECT_TRUE(go);
        world.Frames(1);
        EXPECT_FALSE(go);
    }
}

TEST_F(WorldDestroyTest, RemovingAParentTakesItsSubtree) {
    HookProbe* root = Probe("Root");
    HookProbe* child = Probe("Child", &root->gameObject());
    Probe("Grandchild", &child->gameObject());
    GameObject& off = world->CreateGameObject("Off", &root->gameObject());
    off.AddComponent<HookProbe>();
    off.SetActive(false);  // awoken, then switched off: OnDestroy without OnDisable
    GameObject& never = world->CreateGameObject("Never", &off);
    never.AddComponent<HookProbe>();  // under an inactive parent: never awoken
    Ref<GameObject> grandchild(world->Find("Root/Child/Grandchild"));
    Ref<GameObject> neverRef(&never);
    // Gets the Start hooks over with, so that the frame under test shows only updates and removal.
    world.Frames(1);
    TakeEvents();

    world->Destroy(root->gameObject());
    world->Destroy(root->gameObject());   // twice is once
    world->Destroy(child->gameObject());  // already going with its parent
    // The three requests have run no hook yet; that work belongs to the end of the frame.
    EXPECT_THAT(TakeEvents(), IsEmpty());
    world.Frames(1);
    // Objects due for removal still get their whole frame. Then OnDisable runs through the entire
    // subtree, parents first, before the first OnDestroy. Off was disabled already and gets
    // OnDestroy alone; Never was not awoken and gets no hook, though it is removed too.
    EXPECT_THAT(TakeEvents(),
                ElementsAre("Root:Update", "Child:Update", "Grandchild:Update", "Root:LateUpdate",
                            "Child:LateUpdate", "Grandchild:LateUpdate", "Root:OnDisable",
                            "Child:OnDisable", "Grandchild:OnDisable", "Root:OnDestroy",
                            "Child:OnDestroy", "Grandchild:OnDestroy", "Off:OnDestroy"));
    EXPECT_FALSE(grandchild);
    EXPECT_FALSE(neverRef);
    EXPECT_TRUE(world->activeScene().roots().empty());
}

TEST_F(WorldDestroyTest, RemovalDuringUpdateWaitsForTheEndOfTheFrame) {
    HookProbe* a = Probe("A");
    HookProbe* b = Probe("B");
    HookProbe* c = Probe("C");
    // A, B and C start here, so the callbacks set below first run in the next frame.
    world.Frames(1);
    // A removes B, which is later in the list; C removes A, which has run already, and its
    // own component.
    a->onUpdate = [&](HookProbe& p) { p.world().Destroy(b->gameObject()); };
    c->onUpdate = [&](HookProbe& p) {
        p.world().Destroy(a->gameObject());
        p.world().Destroy(*c);
    };
    TakeEvents();
    world.Frames(1);
    // Removals follow the order of the requests (B, A, C), not of creation, and each one finishes
    // its OnDisable and OnDestroy before the next begins. B still gets Update and LateUpdate after
    // A has asked for its removal.
    EXPECT_THAT(TakeEvents(),
                ElementsAre("A:Update", "B:Update", "C:Update", "A:LateUpdate", "B:LateUpdate",
                            "C:LateUpdate", "B:OnDisable", "B:OnDestroy", "A:OnDisable",
                            "A:OnDestroy", "C:OnDisable", "C:OnDestroy"));
    world.Frames(1);
    EXPECT_THAT(TakeEvents(), IsEmpty());
    // The component went, its object stays.
    ASSERT_NE(world->Find("C"), nullptr);
    EXPECT_EQ(world->Find("C")->GetComponent<HookProbe>(), nullptr);
}

TEST_F(WorldDestroyTest, OnDestroyMayRemoveMoreInTheSamePass) {
    HookProbe* a = Probe("A");
    Ref<GameObject> b(&Probe("B")->gameObject());
    // This request arrives while the removals are already being carried out. Only one frame is
    // run, so the same pass has to pick it up.
    a->onDestroy = [&](HookProbe& p) { p.world().Destroy(*b); };
    world->Destroy(a->gameObject());
    world.Frames(1);
    EXPECT_FALSE(b);
    EXPECT_THAT(TakeEvents(), Contains("B:OnDestroy"));
}

TEST_F(WorldDestroyTest, TransformCannotBeRemovedAlone) {
    GameObject& go = world->CreateGameObject("Solid");
    world->Destroy(go.transform());
    world.Frames(1);
    EXPECT_TRUE(world->log().Contains("Can't remove Transform"));
    EXPECT_NE(world->Find("Solid"), nullptr);
}

// The coroutine keeps copies of the two pointers, not of what they point to. It stops at
// NextFrame, so the lines after it run only if the scheduler resumes it in a later frame.
Sequence TouchesOwnerLater(HookProbe* owner, std::vector<std::string>* out) {
    co_await NextFrame();
    out->push_back("late step");
    owner->Record("touched");  // the owner is gone by now, if this ever runs
}

TEST_F(WorldDestroyTest, SequencesStartedWhileGoingDoNotOutliveTheComponent) {
    std::vector<std::string> late;
    for (bool wholeObject : {false, true}) {
        SCOPED_TRACE(wholeObject ? "object removed" : "component removed");
        late.clear();
        HookProbe* p = Probe("Going");
        p->onDisable = [&](HookProbe& self) {
            self.StartSequence(TouchesOwnerLater(&self, &late));
        };
        // OnDestroy starts a second sequence, at an even later point than the one from OnDisable.
        p->onDestroy = p->onDisable;
        if (wholeObject)
            world->Destroy(p->gameObject());
        else
            world->Destroy(*p);
        // More frames than NextFrame needs, so a sequence left behind would have had its chance to
        // run.
        world.Frames(3);
        EXPECT_THAT(late, IsEmpty());
        // An empty list alone could mean a sequence still waiting; the count shows that none is
        // held any more.
        EXPECT_EQ(world->scheduler().ActiveCount(), 0u);
    }
}

TEST_F(WorldDestroyTest, PersistentObjectsSurviveASceneChange) {
    HookProbe* keep = Probe("Keep");
    HookProbe* keepChild = Probe("KeepChild", &keep->gameObject());
    HookProbe* loose = Probe("Loose", &keep->gameObject());
    Probe("Other");
    world->DontDestroyOnLoad(keep->gameObject());
    world->DontDestroyOnLoad(keepChild->gameObject());  // only roots can
    EXPECT_TRUE(world->log().Contains("DontDestroyOnLoad only works for root GameObjects"));
    // A child taken out of a persistent root stays where it was.
    loose->gameObject().SetParent(nullptr);
    world.Frames(1);
    TakeEvents();

    // No frame runs between this call and the check, so the old scene's hooks must run inside the
    // call.
    world->AdoptScene(std::make_unique<Scene>("Next"));
    EXPECT_THAT(TakeEvents(), ElementsAre("Other:OnDisable", "Other:OnDestroy"));
    world.Frames(1);
    // The survivors go on updating with no second Awake, OnEnable or Start.
    EXPECT_THAT(TakeEvents(),
                ElementsAre("Keep:Update", "KeepChild:Update", "Loose:Update", "Keep:LateUpdate",
                            "KeepChild:LateUpdate", "Loose:LateUpdate"));
    // Comparing addresses proves that these are the same objects, not copies made for the new
    // scene.
    EXPECT_EQ(world->Find("Keep/KeepChild"), &keepChild->gameObject());
    EXPECT_EQ(world->Find("Loose"), &loose->gameObject());
}

}  // namespace
}  // namespace engine
