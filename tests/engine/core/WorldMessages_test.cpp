// Messages by operation name: who receives them, argument conversion, and failures that
// must stay confined to one receiver.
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

using testing::ElementsAreArray;
using testing::HasSubstr;
using testing_support::HookProbe;
using testing_support::TestWorld;

// Sends named operations to an object whose behaviours take different argument types, then checks
// who ran and what was logged. Each behaviour lists its operations in Describe, and each operation
// reports through Note into HookProbe's static list, which the tests clear first. Receivers and
// errors are compared separately, so a receiver that refuses or fails shows up as a log line while
// the calls on the others still appear.
void Note(const std::string& text) {
    HookProbe::Events().push_back(text);
}

class Counter : public Behaviour {
  public:
    void Ping() { Note("Counter.Ping"); }
    // Accepts whole numbers only: 2.5 is refused and logged, not cut down to 2.
    void Hit(int v) { Note("Counter.Hit " + std::to_string(v)); }
    static void Describe(ClassBuilder<Counter>& c) {
        c.op("Ping", &Counter::Ping);
        c.op("Hit", &Counter::Hit);
    }
};

class Scorer : public Behaviour {
  public:
    // An int is accepted too: 3 arrives as 3.0f, and std::to_string writes it as "3.000000".
    void Hit(float v) { Note("Scorer.Hit " + std::to_string(v)); }
    static void Describe(ClassBuilder<Scorer>& c) { c.op("Hit", &Scorer::Hit); }
};

class Namer : public Behaviour {
  public:
    // Takes text only; a number is refused, not turned into a string.
    void Hit(std::string v) { Note("Namer.Hit " + v); }
    // Fails halfway: what it did before the error stays done.
    void Ping() {
        Note("Namer.Ping");
        Ref<GameObject> none;
        // The empty Ref raises the NullReferenceException that the NoArgument case looks for in
        // the log, so the Note below is not reached.
        none->SetActive(false);
        Note("Namer.Ping after");
    }
    static void Describe(ClassBuilder<Namer>& c) {
        c.op("Hit", &Namer::Hit);
        c.op("Ping", &Namer::Ping);
    }
};

// Not described: never a receiver.
class Silent : public Behaviour {
  public:
    void Ping() { Note("Silent.Ping"); }
};

// Silent is left out here, though the test adds one to its target.
const Registry& Classes() {
    static const Registry registry = [] {
        Registry r;
        RegisterEngineClasses(r);
        r.Add<Counter>("test::Counter");
        r.Add<Scorer>("test::Scorer");
        r.Add<Namer>("test::Namer");
        return r;
    }();
    return registry;
}

struct MessageCase {
    std::string name;
    std::string operation;
    // Left empty, it stands for a message without an argument, which the log shows as (none).
    Value arg;
    std::vector<std::string> received;
    std::vector<std::string> logged;  // one fragment per error line, in order
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.name;
}

class SendMessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(SendMessageTest, ReachesEveryDescribedComponent) {
    const MessageCase& c = GetParam();
    HookProbe::Events().clear();
    TestWorld world(Classes());
    // The parent is there for the error texts, which give the object's whole path, 'Level/Target'.
    GameObject& target = world->CreateGameObject("Target", &world->CreateGameObject("Level"));
    target.AddComponent<Counter>();
    target.AddComponent<Silent>();
    target.AddComponent<Scorer>();
    target.AddComponent<Namer>()->setEnabled(false);  // disabled ones receive too

    world->SendMessage(target, c.operation, c.arg);

    // The order counts as well: receivers run in the order their components were added.
    EXPECT_THAT(HookProbe::Events(), ElementsAreArray(c.received));
    // Has to stop the test on a mismatch, since the loop below indexes the log by the expected
    // count and could read past its end.
    ASSERT_EQ(world->log().Lines().size(), c.logged.size());
    for (std::size_t i = 0; i < c.logged.size(); ++i)
        EXPECT_THAT(world->log().Lines()[i].text, HasSubstr(c.logged[i]));
}

// An operation's name alone picks the receivers, and the argument is checked for each of them.
// With 3, Counter and Scorer run and Namer logs one line; with true for Ping, Counter and Namer
// each log a line and neither runs. Silent's Ping appears in no list. The function at the end
// names each test after its case, so names must be unique and made of characters that GoogleTest
// allows.
INSTANTIATE_TEST_SUITE_P(
    Messages, SendMessageTest,
    testing::Values(
        MessageCase{"IntReachesIntAndFloat",
                    "Hit",
                    3,
                    {"Counter.Hit 3", "Scorer.Hit 3.000000"},
                    {"expected a string argument, got 3 (in test::Namer.Hit on 'Level/Target')"}},
        MessageCase{"FloatIsNoInt",
                    "Hit",
                    2.5f,
                    {"Scorer.Hit 2.500000"},
                    {"expected an int argument, got 2.5", "expected a string argument"}},
        MessageCase{"String",
                    "Hit",
                    std::string("x"),
                    {"Namer.Hit x"},
                    {"test::Counter.Hit", "test::Scorer.Hit"}},
        MessageCase{"NoArgument",
                    "Ping",
                    {},
                    {"Counter.Ping", "Namer.Ping"},
                    {"NullReferenceException: Object reference of type 'GameObject' not set"}},
        MessageCase{"ArgumentToAnOperationWithoutOne",
                    "Ping",
                    true,
                    {},
                    {"takes no argument, got true", "takes no argument, got true"}},
        MessageCase{
            "NoArgumentForOneThatNeedsIt",
            "Hit",
            {},
            {},
            {"expected an int argument, got (none)", "expected a float", "expected a string"}},
        MessageCase{"NoReceiver",
                    "Missing",
                    {},
                    {},
                    {"SendMessage Missing has no receiver! (object 'Level/Target')"}}),
    [](const testing::TestParamInfo<MessageCase>& p) { return p.param.name; });

TEST(SendMessageInactiveTest, InactiveObjectHasNoReceiver) {
    HookProbe::Events().clear();
    TestWorld world(Classes());
    GameObject& target = world->CreateGameObject("Target");
    target.AddComponent<Counter>();
    // Counter does describe Ping, so the inactive object is the only reason that nobody receives
    // it.
    target.SetActive(false);
    world->SendMessage(target, "Ping");
    EXPECT_TRUE(HookProbe::Events().empty());
    EXPECT_TRUE(world->log().Contains("SendMessage Ping has no receiver!"));
}

}  // namespace
}  // namespace engine
