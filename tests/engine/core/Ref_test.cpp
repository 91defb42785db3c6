// Checked references and the errors they raise: a Ref turns empty only once its target
// has really gone, and an error inside a hook abandons just that call.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
using testing_support::HookProbe;
using testing_support::TestWorld;

// Checks what happens when code uses a Ref that is empty or whose target has been destroyed, and
// how the world deals with errors thrown inside hooks. Tests put small functions into the slots of
// a HookProbe, run frames on a TestWorld, and then read the shared event list and the world's log.
// The first tests follow a Ref through the frame in which its target is removed. The later ones
// make a hook fail halfway and check that the error is logged while other components and later
// frames go on.
const Registry& Classes() {
    return HookProbe::Classes();
}

// Only NullReferenceError is caught, so an error of another type leaves this function and fails
// the test. The fixed text for no error makes a missing exception show up as a mismatch.
std::string ErrorOf(auto&& fn) {
    try {
        fn();
    } catch (const NullReferenceError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(RefTest, EmptyRefThrowsOnUse) {
    Ref<GameObject> none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.Get(), nullptr);
    EXPECT_TRUE(none == nullptr);
    EXPECT_EQ(ErrorOf([&] { none->SetActive(true); }),
              "Object reference of type 'GameObject' not set to an instance of an object.");
}

// The Ref is passed by value, so the coroutine keeps its own copy while it is suspended. The
// vector is passed as a pointer and must live until the sequence has finished.
Sequence SeenAtEndOfFrame(Ref<HookProbe> target, std::vector<bool>* out) {
    co_await EndOfFrame();
    out->push_back(static_cast<bool>(target));
}

TEST(RefTest, EmptyOnlyAfterTheFrameOfTheRemoval) {
    HookProbe::Events().clear();
    TestWorld world(Classes());
    GameObject& victim = world->CreateGameObject("Victim");
    auto* part = victim.AddComponent<HookProbe>();
    // Refs to the object, to a component, to its base class and to the transform are all made
    // before the removal, to show that they turn empty together.
    Ref<GameObject> go(&victim);
    Ref<HookProbe> probe(part);
    Ref<Component> asComponent = probe;  // converts to a base
    Ref<Transform> transform(&victim.transform());
    auto* watcher = world->CreateGameObject("Watcher").AddComponent<HookProbe>();
    // After this frame the watcher has counted one update, so the removal happens in the second
    // frame.
    world.Frames(1);

    std::vector<bool> seen;
    watcher->onUpdate = [&](HookProbe& p) {
        if (p.updates != 2) return;
        p.world().Destroy(*go);
        // Destroy only marks the object, so the Ref still holds within the same update.
        seen.push_back(static_cast<bool>(go));
    };
    watcher->onLateUpdate = [&](HookProbe& p) {
        if (p.updates != 2) return;
        // LateUpdate comes after Update in the same frame, so this sees an object that is already
        // marked but still reachable.
        seen.push_back(static_cast<bool>(probe) && go->destroyMarked());
        p.StartSequence(SeenAtEndOfFrame(probe, &seen));
    };
    // A removed object is there for the rest of the frame, the end of the frame included.
    world.Frames(1);
    // One entry each from Update, LateUpdate and the end of the frame.
    EXPECT_THAT(seen, ElementsAre(true, true, true));
    EXPECT_FALSE(go);
    EXPECT_FALSE(asComponent);
    EXPECT_FALSE(transform);
    // A Ref that once had a target gives a different message from one that was never set, which
    // tells the two mistakes apart in a log.
    EXPECT_EQ(ErrorOf([&] { probe->Ping(); }),
              "The object of type 'HookProbe' has been destroyed but you are still trying to "
              "access it.");
    // An empty log shows that none of the hooks failed unnoticed while the frames ran.
    EXPECT_THAT(world->log().Lines(), testing::IsEmpty());
}

// Each hook, failing halfway, is logged with the hook, class and object, and only that
// call is abandoned: other components and later frames go on.
struct HookCase {
    // arm puts the failing action into the hook's slot, and trigger does whatever is needed to
    // make that hook run.
    std::string hook;
    std::function<void(HookProbe&, HookProbe::Action)> arm;
    std::function<void(TestWorld&, GameObject&)> trigger;
};
// GoogleTest finds this by argument type and prints the hook's name instead of the raw bytes of
// the struct.
void PrintTo(const HookCase& c, std::ostream* os) {
    *os << c.hook;
}

// The two records show how far the hook got: the first must appear and the second must not.
void NullDeref(HookProbe& p) {
    p.Record("before");
    Ref<GameObject> none;
    none->SetActive(false);
    p.Record("after");
}

void BadIndex(HookProbe& p) {
    p.Record("before");
    std::vector<int> values(2);
    // Two values have the indexes 0 and 1, so 2 is the first one outside. At checks the index,
    // which the vector's own brackets need not do.
    At(values, 2) = 1;
    p.Record("after");
}

void BadChild(HookProbe& p) {
    p.Record("before");
    // The object has no children, so even index 0 is out of range.
    p.gameObject().GetChild(0);
    p.Record("after");
}

class HookErrorTest : public testing::TestWithParam<HookCase> {};

TEST_P(HookErrorTest, ErrorAbandonsOnlyThatCall) {
    const HookCase& c = GetParam();
    struct Failure {
        HookProbe::Action fail;
        std::string logged;
    };
    // Every hook is tried with each of the three errors, and each round starts with a new world
    // and an empty event list.
    for (const Failure& f :
         {Failure{NullDeref, "NullReferenceException: Object reference of type 'GameObject'"},
          Failure{BadIndex, "IndexOutOfRangeException: Index was out of range (2 of 2)"},
          Failure{BadChild,
                  "IndexOutOfRangeException: Transform child out of bounds: index 0 of 0 under "
                  "'Level/Door'"}}) {
        SCOPED_TRACE(f.logged);
        HookProbe::Events().clear();
        TestWorld world(Classes());
        GameObject& door = world->CreateGameObject("Door", &world->CreateGameObject("Level"));
        auto* probe = door.AddComponent<HookProbe>();
        // The action is in place before the first frame, so it is there in time for Start as well.
        c.arm(*probe, f.fail);
        auto* other = world->CreateGameObject("Other").AddComponent<HookProbe>();
        c.trigger(world, door);
        world.Frames(2);

        const auto& events = HookProbe::Events();
        EXPECT_EQ(std::count(events.begin(), events.end(), "Door:before"), 1);
        EXPECT_EQ(std::count(events.begin(), events.end(), "Door:after"), 0);
        // The other probe must get both of its updates, although its neighbour failed in one of
        // the frames.
        EXPECT_EQ(other->updates, 2);
        // The lines below read the first entry, so the test stops here if there is none. More than
        // one would mean that the error was logged twice or led to another.
        ASSERT_EQ(world->log().Lines().size(), 1u);
        EXPECT_THAT(world->log().Lines()[0].text, HasSubstr(f.logged));
        EXPECT_THAT(world->log().Lines()[0].text,
                    HasSubstr("(in " + c.hook + " of test::HookProbe on 'Level/Door')"));
    }
}

// Fails once, on the first call, so that the test can count one error.
HookProbe::Action Once(HookProbe::Action fail) {
    return [fail, done = false](HookProbe& p) mutable {
        // The flag is set before the action runs. The action leaves by an exception, so a flag set
        // afterwards would never be set and the hook would fail in each frame.
        if (std::exchange(done, true)) return;
        fail(p);
    };
}

// For hooks that run by themselves as frames pass.
auto NoTrigger = [](TestWorld&, GameObject&) {};

// Hooks that repeat every frame are wrapped in Once, because the test runs two frames and expects
// one error. The others happen once in the test and need no wrapper. The last argument names each
// test after its hook.
INSTANTIATE_TEST_SUITE_P(
    Hooks, HookErrorTest,
    testing::Values(
        HookCase{"Start", [](HookProbe& p, HookProbe::Action f) { p.onStart = f; }, NoTrigger},
        HookCase{"FixedUpdate",
                 [](HookProbe& p, HookProbe::Action f) { p.onFixedUpdate = Once(f); }, NoTrigger},
        HookCase{"Update", [](HookProbe& p, HookProbe::Action f) { p.onUpdate = Once(f); },
                 NoTrigger},
        HookCase{"LateUpdate", [](HookProbe& p, HookProbe::Action f) { p.onLateUpdate = Once(f); },
                 NoTrigger},
        HookCase{"OnMouseDown", [](HookProbe& p, HookProbe::Action f) { p.onMouseDown = f; },
                 [](TestWorld& w, GameObject& go) { w->input().QueueTouch(go); }},
        HookCase{"OnDisable", [](HookProbe& p, HookProbe::Action f) { p.onDisable = f; },
                 [](TestWorld&, GameObject& go) { go.SetActive(false); }},
        HookCase{"OnDestroy", [](HookProbe& p, HookProbe::Action f) { p.onDestroy = f; },
                 [](TestWorld& w, GameObject& go) {
                     go.GetComponent<HookProbe>()->onDisable = nullptr;
                     w->Destroy(go);
                 }}),
    [](const testing::TestParamInfo<HookCase>& p) { return p.param.hook; });

TEST(RefTest, UpdateThatFailedRunsAgainNextFrame) {
    HookProbe::Events().clear();
    TestWorld world(Classes());
    auto* probe = world->CreateGameObject("Door").AddComponent<HookProbe>();
    probe->onUpdate = NullDeref;
    world.Frames(3);
    // The error does not switch the component off: it is called in each of the three frames and
    // logs each time.
    EXPECT_EQ(probe->updates, 3);
    EXPECT_EQ(world->log().Count("NullReferenceException"), 3u);
}

TEST(RefTest, ErrorThatIsNoStandardExceptionIsStillCaught) {
    HookProbe::Events().clear();
    TestWorld world(Classes());
    auto* probe = world->CreateGameObject("Door").AddComponent<HookProbe>();
    auto* other = world->CreateGameObject("Other").AddComponent<HookProbe>();
    // An int is not derived from std::exception, so it has no message to log, and the entry has to
    // do with a general text plus the place of the error.
    probe->onUpdate = [](HookProbe&) { throw 42; };
    world.Frames(2);
    EXPECT_EQ(other->updates, 2);
    EXPECT_EQ(world->log().Count("Unknown error (in Update of test::HookProbe on 'Door')"), 2u);
}

}  // namespace
}  // namespace engine
