/*
 * Checks the two ways a nested wait can finish: the awaiting sequence is stopped from outside, or
 * the awaited one runs to its end. Both tests start Parent, which awaits Child, then compare the
 * strings the two push with the scheduler's active count.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "tests/support/TestWorld.h"

namespace {

class Nest : public engine::Behaviour {
  public:
    std::vector<std::string> events;
    engine::Sequence Child() {
        events.push_back("child starts");
        co_await engine::Seconds(10.0);
        events.push_back("child ends");
    }
    engine::Sequence Parent() {
        co_await Child();
        events.push_back("parent goes on");
    }
};

TEST(ChildSequenceTest, StoppingAParentEndsTheChildItWaitsFor) {
    testing_support::TestWorld w;
    auto* nest = w->CreateGameObject("Nest").AddComponent<Nest>();
    engine::SequenceHandle parent = nest->StartSequence(nest->Parent());
    // Child has already run to its ten-second wait inside StartSequence, and counts beside Parent.
    EXPECT_EQ(w->scheduler().ActiveCount(), 2u);
    w.Frames(10);
    nest->StopSequence(parent);
    EXPECT_EQ(w->scheduler().ActiveCount(), 0u);
    // Goes past the ten seconds, when a surviving child would push its second event.
    w.RunFor(11.0);
    EXPECT_EQ(nest->events, std::vector<std::string>{"child starts"});
}

TEST(ChildSequenceTest, AChildThatEndsResumesItsParent) {
    testing_support::TestWorld w;
    auto* nest = w->CreateGameObject("Nest").AddComponent<Nest>();
    nest->StartSequence(nest->Parent());
    w.RunFor(10.1);
    EXPECT_EQ(nest->events,
              (std::vector<std::string>{"child starts", "child ends", "parent goes on"}));
    EXPECT_EQ(w->scheduler().ActiveCount(), 0u);
}

}  // namespace
