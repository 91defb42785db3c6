// The animator's readable state: defaults on waking, and every way of switching state
// showing the new one at once.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TestWorld;

// Every test here starts from a player whose animator has no controller, so state names are taken
// unchecked and only the animator's own bookkeeping is tested. SetUp() loads the scene, which
// applies the default states, and keeps a pointer to the component that the world owns. The tests
// then switch states directly or by operation name, and read states and parameters back.
class AnimatorTest : public testing::Test {
  protected:
    void SetUp() override {
        world.LoadSceneJson("s", R"({"objects": [
            {"name": "Player", "components": [{"type": "engine::Animator",
                "fields": {"controller": "",
                           "defaultStates": ["Idle", "", "Blink"]}}]}]})");
        animator = world.Object("Player").GetComponent<Animator>();
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test goes on to
        // use a null pointer.
        ASSERT_NE(animator, nullptr);
    }

    TestWorld world;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, WakingPutsEachLayerInItsDefaultState) {
    EXPECT_EQ(animator->CurrentState(0), "Idle");
    EXPECT_EQ(animator->CurrentState(1), "");  // an empty default: no state
    EXPECT_EQ(animator->CurrentState(2), "Blink");
    // Layer 3 lies past the end of the three defaults; asking for it gives an empty name, not an
    // error.
    EXPECT_EQ(animator->CurrentState(3), "");
}

TEST_F(AnimatorTest, EveryWayOfSwitchingShowsTheNewStateAtOnce) {
    using Switch = std::function<void(Animator&, const std::string&, int)>;
    struct Case {
        const char* name;
        Switch apply;
    };
    const Case cases[] = {
        {"Play", [](Animator& a, const std::string& s, int l) { a.Play(s, l); }},
        {"CrossFade", [](Animator& a, const std::string& s, int l) { a.CrossFade(s, 0.25f, l); }},
        {"CrossFadeInFixedTime",
         [](Animator& a, const std::string& s, int l) { a.CrossFadeInFixedTime(s, 0.3f, l); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A name of its own for each pass, such as "PlayWalk", so a state left over from the pass
        // before cannot satisfy the check.
        const std::string state = std::string(c.name) + "Walk";
        c.apply(*animator, state, 1);
        EXPECT_EQ(animator->CurrentState(1), state);
        EXPECT_EQ(animator->CurrentState(0), "Idle");
        // No frame needed, and none undoes it.
        world.Frames(5);
        EXPECT_EQ(animator->CurrentState(1), state);
    }
}

TEST_F(AnimatorTest, ScenesAndMessagesPlayOnTheBaseLayer) {
    // The call goes by name and carries only the state, with no layer, so it has to land on layer
    // 0.
    EXPECT_TRUE(world->CallOperation(*animator, "Play", std::string("Run")));
    EXPECT_EQ(animator->CurrentState(0), "Run");
}

TEST_F(AnimatorTest, ParametersReadBackAndDefaultWhenUnset) {
    EXPECT_EQ(animator->GetInteger("speed"), 0);
    EXPECT_EQ(animator->GetFloat("speed"), 0.0f);
    EXPECT_FALSE(animator->GetBool("speed"));

    // One name may be used for each kind without the kinds mixing.
    animator->SetInteger("speed", 3);
    animator->SetFloat("speed", 1.5f);
    animator->SetBool("speed", true);
    // The bool was written last; if the three kinds shared one slot under "speed", the 3 and the
    // 1.5 would be lost.
    EXPECT_EQ(animator->GetInteger("speed"), 3);
    EXPECT_EQ(animator->GetFloat("speed"), 1.5f);
    EXPECT_TRUE(animator->GetBool("speed"));
}

}  // namespace
}  // namespace engine
