// A copy of the search: its delayed appearance, its icon turn, and a touch that reports a
// find once to the object tagged "GameController".
#include "hiddenobject/KelmHiddenObject.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/EngineClasses.h"
#include "hiddenobject/HiddenObjectClasses.h"
#include "tests/hiddenobject/SearchWorld.h"

namespace {

using hiddenobject::KelmHiddenObject;

// Counts the finds the copies report.
class FindCounter : public engine::Behaviour {
  public:
    int finds = 0;
    void UpdateFoundObjects() { ++finds; }
    // Registers the method under its name: KelmHiddenObject knows nothing of this class, so a find
    // can reach the counter only by that name. Without this line finds would stay 0.
    static void Describe(engine::ClassBuilder<FindCounter>& c) {
        c.op("UpdateFoundObjects", &FindCounter::UpdateFoundObjects);
    }
};

// Built once, on the first call, and shared by each rig. The counter is registered beside the
// engine's and the game's classes, so a world made from this registry knows all three sets.
const engine::Registry& Classes() {
    static const engine::Registry registry = [] {
        engine::Registry r;
        engine::RegisterEngineClasses(r);
        hiddenobject::RegisterHiddenObjectClasses(r);
        r.Add<FindCounter>("test::FindCounter");
        return r;
    }();
    return registry;
}

// A copy under its container, plus a counting controller. The members are made in declaration
// order, so the world comes first. No frame has run when the constructor returns, which lets a
// test set the delay or isHidden before the copy's first frame.
struct CopyRig {
    hiddenobject_test::SearchWorld s{Classes()};
    engine::GameObject& controller = s.Make("Controller");
    FindCounter* counter = controller.AddComponent<FindCounter>();
    engine::GameObject& container = s.Make("EdgeTop");
    engine::GameObject& copy = s.Make("Cup(Clone)", &container);
    KelmHiddenObject* hidden = copy.AddComponent<KelmHiddenObject>();
    CopyRig() {
        controller.setTag("GameController");
        copy.transform().localScale = {0.5f, 0.5f, 1};
        copy.transform().setPosition({2, 1, -1});
    }
};

// At 0.02 s a frame, two frames make 0.04 s, short of the 0.05 s delay. Four make 0.08 s, which is
// past it even if the delay is counted from the end of the first frame (0.06 s).
TEST(HiddenObject, ADelayedCopyIsInvisibleForItsDelayThenShowsAtItsScale) {
    CopyRig r;
    r.hidden->animationDelay = 0.05f;
    r.s.Frames(1);
    EXPECT_EQ(r.copy.transform().localScale, glm::vec3(0));
    r.s.Frames(1);
    EXPECT_EQ(r.copy.transform().localScale, glm::vec3(0));
    r.s.Frames(2);
    EXPECT_EQ(r.copy.transform().localScale, glm::vec3(0.5f, 0.5f, 1));
}

TEST(HiddenObject, WithoutDelayTheCopyShowsAtOnce) {
    CopyRig r;
    r.s.Frames(1);
    EXPECT_EQ(r.copy.transform().localScale, glm::vec3(0.5f, 0.5f, 1));
}

// The rig leaves isHidden as it is by default, and that flag alone separates a grid copy from a
// target here.
TEST(HiddenObject, AGridCopyIgnoresTouches) {
    CopyRig r;
    r.s.Frames(1);
    r.hidden->OnMouseDown();
    r.s.Frames(2);
    EXPECT_EQ(r.counter->finds, 0);
    EXPECT_EQ(r.copy.parent(), &r.container);
}

TEST(HiddenObject, ATargetCopyReportsOneFindLeavesTheContainerAndGoes) {
    CopyRig r;
    r.hidden->isHidden = true;
    r.s.Frames(1);
    // Taken before the touch, because this reference turns false once the object is destroyed,
    // while the rig's plain C++ reference could not be tested after that.
    engine::Ref<engine::GameObject> copy = &r.copy;
    r.hidden->OnMouseDown();
    r.hidden->OnMouseDown();  // the second touch of a quick double tap
    EXPECT_EQ(r.counter->finds, 1);
    EXPECT_EQ(r.copy.parent(), nullptr);
    EXPECT_EQ(r.copy.transform().position(), glm::vec3(2, 1, -1));
    EXPECT_EQ(r.container.childCount(), 0);
    r.s.Frames(1);
    EXPECT_FALSE(copy);
}

// The direct call does not throw out of OnMouseDown; the failed lookup shows as a log line that
// names the missing tag.
TEST(HiddenObject, NoControllerIsANullReferenceAndTheFindIsLost) {
    CopyRig r;
    r.controller.setTag("Untagged");
    r.hidden->isHidden = true;
    r.s.Frames(1);
    r.hidden->OnMouseDown();
    r.s.Frames(1);
    EXPECT_EQ(r.counter->finds, 0);
    EXPECT_TRUE(r.s.log().Contains("GameController"));
}

TEST(HiddenObject, AnIconTakesItsRotationAboutZKeepingXAndY) {
    CopyRig r;
    r.copy.transform().setLocalEulerAngles({0, 0, 40});
    r.hidden->iconRotation = -15;
    r.s.world().SendMessage(r.copy, "SetIconRotation");
    const glm::vec3 euler = r.copy.transform().localEulerAngles();
    // Angles may read back a full turn away: -15 as 345 gives 345 + 15 = 360, whose remainder is
    // 0. The starting 40 must be replaced; adding to it would give 25.
    EXPECT_NEAR(std::remainder(euler.z + 15.0f, 360.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
    EXPECT_NEAR(euler.y, 0.0f, 1e-3f);
}

TEST(HiddenObject, HiddenSetsTheFlagByMessage) {
    CopyRig r;
    r.s.world().SendMessage(r.copy, "Hidden", true);
    EXPECT_TRUE(r.hidden->isHidden);
}

}  // namespace
