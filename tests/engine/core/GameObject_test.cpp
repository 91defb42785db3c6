// The object tree: lookups by path and tag, sibling order, and moving objects between
// parents with their world pose and their activity.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/EngineClasses.h"
#include "engine/core/IndexError.h"
#include "engine/core/World.h"
#include "tests/support/HookProbe.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing_support::HookProbe;
using testing_support::TestWorld;

// Builds one small scene with active, inactive and persistent objects and checks how the tree
// answers after it is changed. The fixture loads the scene afresh for each test, so a test may
// move, retag or destroy objects freely. Tests reach objects by path through world.Object, change
// them, and compare names, paths or sibling indexes with the expected ones. HookProbe writes its
// hook calls to a shared event list, which shows when a move switches a component on or off.
// Destroyed objects leave the tree only after a frame, so tests that remove something run one
// before they look again.
const Registry& Classes() {
    return HookProbe::Classes();
}

// Level (Enemy:A, Hud (off) / Enemy:B, Group / Enemy:C (off), Group / Deep / Enemy:D)
// and a persistent root Keeper (Enemy:E).
constexpr const char* kScene = R"({"objects": [
    {"name": "Level", "children": [
        {"name": "A", "tag": "Enemy"},
        {"name": "Hud", "active": false, "children": [{"name": "B", "tag": "Enemy"}]},
        {"name": "Group", "children": [
            {"name": "C", "tag": "Enemy", "active": false},
            {"name": "Deep", "children": [{"name": "D", "tag": "Enemy"}]}]}]},
    {"name": "Off", "active": false, "tag": "Enemy"},
    {"name": "Keeper", "tag": "Enemy"}]})";

class GameObjectTest : public testing::Test {
  protected:
    void SetUp() override {
        // The event list is shared by all probes and outlives a test, so entries from an earlier
        // test must go first.
        HookProbe::Events().clear();
        world.LoadSceneJson("tree", kScene);
        // Keeper moves out of the loaded scene into the persistent one, where it no longer shares
        // a sibling order with Level and Off.
        world->DontDestroyOnLoad(world.Object("Keeper"));
    }
    // A null entry is shown as text, so a wrong lookup result fails the comparison instead of
    // crashing the test.
    std::vector<std::string> Names(const std::vector<GameObject*>& list) {
        std::vector<std::string> out;
        for (auto* g : list)
            out.push_back(g ? g->name() : "(null)");
        return out;
    }
    TestWorld world{Classes()};
};

TEST_F(GameObjectTest, TagLookupsSkipInactiveObjects) {
    // The order is depth first. B is left out because its parent Hud is off, C and Off because
    // they are off themselves.
    EXPECT_THAT(Names(world->FindGameObjectsWithTag("Enemy")), ElementsAre("A", "D", "Keeper"));
    EXPECT_EQ(world->FindWithTag("Enemy"), &world.Object("Level/A"));
    world.Object("Level/A").SetActive(false);
    // C comes before D in the tree but is still off, so the search passes over it.
    EXPECT_EQ(world->FindWithTag("Enemy"), &world.Object("Level/Group/Deep/D"));
    world.Object("Level").SetActive(false);
    // D is still switched on itself, but its ancestor Level is off, and that is enough to hide it.
    EXPECT_EQ(world->FindWithTag("Enemy"), &world.Object("Keeper"));
    EXPECT_EQ(world->FindWithTag("Nobody"), nullptr);
    EXPECT_TRUE(world->FindGameObjectsWithTag("Nobody").empty());
}

// Lookups are answered from what the last one found until the tree changes: each change
// that could alter the answer is seen by the next lookup.
TEST_F(GameObjectTest, TagLookupsSeeEveryChangeToTheTree) {
    // One change to the tree and the path that the next tag lookup must return.
    struct Case {
        const char* change;
        std::function<void()> act;
        const char* found;  // path of the object found, "" for none
    };
    // The changes build on each other, so the order of the rows matters. For example, D is found
    // again once Deep moves ahead of C, and C comes first again once D leaves Deep and goes to the
    // end of Level's children.
    const Case cases[] = {
        {"as loaded", [] {}, "Level/A"},
        {"the first one retagged", [&] { world.Object("Level/A").setTag("Friend"); },
         "Level/Group/Deep/D"},
        {"an inactive one switched on", [&] { world.Object("Level/Group/C").SetActive(true); },
         "Level/Group/C"},
        {"one made earlier in order", [&] { world.Object("Level/Group/Deep").SetAsFirstSibling(); },
         "Level/Group/Deep/D"},
        {"moved under another parent",
         [&] { world.Object("Level/Group/Deep/D").SetParent(world.Object("Level/Hud").parent()); },
         "Level/Group/C"},
        {"a new tagged object",
         [&] {
             // A new child goes to the end, behind Group, where C would still be found first. Only
             // the move to the front makes New the answer.
             GameObject& n = world->CreateGameObject("New", &world.Object("Level"));
             n.setTag("Enemy");
             n.SetAsFirstSibling();
         },
         "Level/New"},
        {"its parent switched off", [&] { world.Object("Level").SetActive(false); }, "Keeper"},
        {"the last one removed, after the frame",
         [&] {
             // Destroy takes effect at the end of a frame, so the lookup comes up empty only after
             // one has run.
             world->Destroy(world.Object("Keeper"));
             world.Frames(1);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.act();
        GameObject* found = world->FindWithTag("Enemy");
        EXPECT_EQ(found ? found->Path() : "", c.found);
        // Asked again without a change: the same answer.
        EXPECT_EQ(world->FindWithTag("Enemy"), found);
    }
}

// One lookup by path, with or without inactive objects.
struct PathCase {
    std::string path;
    bool includeInactive;
    std::string found;  // path of the object found, "" for none
};

TEST_F(GameObjectTest, FindByPath) {
    // A leading slash makes no difference. Inactive objects, and those below them, are found only
    // on request. A path must match to its last part, so a name too many after D finds nothing,
    // and neither does an empty path.
    for (const PathCase& c : std::vector<PathCase>{
             {"Level", false, "Level"},
             {"/Level/Group/Deep/D", false, "Level/Group/Deep/D"},
             {"Level/Group/Deep/D", false, "Level/Group/Deep/D"},
             {"Level/Hud/B", false, ""},  // under an inactive parent
             {"Level/Hud/B", true, "Level/Hud/B"},
             {"Level/Group/C", false, ""},
             {"Level/Group/C", true, "Level/Group/C"},
             {"Off", false, ""},
             {"Off", true, "Off"},
             {"Keeper", false, "Keeper"},  // the persistent scene too
             {"Level/Nothing", true, ""},
             {"Level/Group/Deep/D/More", true, ""},
             {"Nothing", true, ""},
             {"", true, ""},
         }) {
        SCOPED_TRACE(c.path + (c.includeInactive ? " (inactive too)" : ""));
        GameObject* g = world->Find(c.path, c.includeInactive);
        EXPECT_EQ(g ? g->Path() : "", c.found);
    }
    // From an object, relative.
    EXPECT_EQ(world.Object("Level").Find("Group/Deep"), &world.Object("Level/Group/Deep"));
    // A path starts at the direct children and does not search deeper: Deep is a grandchild of
    // Level, so its name alone finds nothing.
    EXPECT_EQ(world.Object("Level").Find("Deep"), nullptr);
}

TEST_F(GameObjectTest, GetChildOutsideTheChildrenRaisesIndexError) {
    GameObject& level = world.Object("Level");
    // Inactive children count too: A is 0, Hud is 1 and Group is 2.
    EXPECT_EQ(&level.GetChild(2), &world.Object("Level/Group"));
    // The three children have indexes 0 to 2, so 3 is the first one past the end.
    for (int bad : {-1, 3, 100}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(level.GetChild(bad), IndexError);
    }
}

// A move made on a parent with the children N0 to N3, and the order it must leave.
struct SiblingCase {
    std::string name;
    std::function<void(GameObject& parent)> move;
    std::vector<std::string> order;
};

TEST_F(GameObjectTest, SiblingOrder) {
    // The index is the place the child has after the move: N0 set to 2 ends up behind N1 and N2.
    // An index past the end means last, and a negative one means first.
    for (const SiblingCase& c : std::vector<SiblingCase>{
             {"ForwardInside",
              [](GameObject& p) { p.GetChild(0).SetSiblingIndex(2); },
              {"N1", "N2", "N0", "N3"}},
             {"Backward",
              [](GameObject& p) { p.GetChild(3).SetSiblingIndex(1); },
              {"N0", "N3", "N1", "N2"}},
             {"SameIndex",
              [](GameObject& p) { p.GetChild(1).SetSiblingIndex(1); },
              {"N0", "N1", "N2", "N3"}},
             {"PastTheEnd",
              [](GameObject& p) { p.GetChild(1).SetSiblingIndex(99); },
              {"N0", "N2", "N3", "N1"}},
             {"Negative",
              [](GameObject& p) { p.GetChild(2).SetSiblingIndex(-5); },
              {"N2", "N0", "N1", "N3"}},
             {"First",
              [](GameObject& p) { p.GetChild(3).SetAsFirstSibling(); },
              {"N3", "N0", "N1", "N2"}},
             {"Last",
              [](GameObject& p) { p.GetChild(0).SetAsLastSibling(); },
              {"N1", "N2", "N3", "N0"}},
         }) {
        SCOPED_TRACE(c.name);
        // Each case gets a new parent, so no case starts from an order left by another.
        GameObject& parent = world->CreateGameObject("P");
        for (int i = 0; i < 4; ++i)
            world->CreateGameObject("N" + std::to_string(i), &parent);
        c.move(parent);
        std::vector<std::string> order;
        for (int i = 0; i < parent.childCount(); ++i) {
            order.push_back(parent.GetChild(i).name());
            // The index a child reports must agree with its place in the parent, also for the
            // siblings that were only pushed aside.
            EXPECT_EQ(parent.GetChild(i).GetSiblingIndex(), i);
        }
        EXPECT_THAT(order, ElementsAreArray(c.order));
        world->Destroy(parent);
        // The frame completes the removal, so the old parent is gone before the next one with the
        // same name is made.
        world.Frames(1);
    }
    // Roots have an order too, and tag lookups follow it.
    world.Object("Keeper").SetAsFirstSibling();  // alone in its scene
    world.Object("Off").SetAsFirstSibling();
    EXPECT_EQ(world.Object("Off").GetSiblingIndex(), 0);
    // Level moves back one place because Off went ahead of it. Keeper does not count here, since
    // it belongs to another scene.
    EXPECT_EQ(world.Object("Level").GetSiblingIndex(), 1);
}

TEST_F(GameObjectTest, SetParentKeepsTheWorldPose) {
    GameObject& holder = world->CreateGameObject("Holder");
    // Shift, turn and scale are all set, so a conversion that forgets one of them gives a wrong
    // position.
    holder.transform().localPosition = {10, 0, 0};
    holder.transform().setLocalEulerAngles({0, 90, 0});
    holder.transform().localScale = glm::vec3(2);
    GameObject& item = world->CreateGameObject("Item");
    item.transform().localPosition = {1, 2, 3};
    item.transform().setLocalEulerAngles({0, 30, 0});
    // Taken before the move, as the value to compare with afterwards.
    const glm::quat rotation = item.transform().rotation();

    item.SetParent(&holder);
    EXPECT_EQ(item.parent(), &holder);
    EXPECT_NEAR(glm::distance(item.transform().position(), glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1,
    // and its absolute value is compared.
    EXPECT_NEAR(std::abs(glm::dot(item.transform().rotation(), rotation)), 1.0f, 1e-5f);
    // The local position must have been worked out anew: (1, 2, 3) less the holder's shift is (-9,
    // 2, 3), which turned back by 90 degrees and halved gives (-1.5, 1, -4.5).
    EXPECT_NE(item.transform().localPosition, glm::vec3(1, 2, 3));

    item.SetParent(nullptr);
    EXPECT_EQ(item.parent(), nullptr);
    // Without a parent the local values are the world values, so the way back must restore the
    // starting position.
    EXPECT_NEAR(glm::distance(item.transform().localPosition, glm::vec3(1, 2, 3)), 0.0f, 1e-4f);

    // Without keeping the pose the local values stay and the world ones follow the parent.
    item.transform().localPosition = {1, 2, 3};
    item.SetParent(&holder, false);
    EXPECT_EQ(item.transform().localPosition, glm::vec3(1, 2, 3));
    // Scaling (1, 2, 3) by 2 gives (2, 4, 6), the turn of 90 degrees about y makes it (6, 4, -2),
    // and the holder's shift of 10 along x gives (16, 4, -2).
    EXPECT_NEAR(glm::distance(item.transform().position(), glm::vec3(16, 4, -2)), 0.0f, 1e-4f);

    // No cycles: an object cannot go under its own descendant.
    holder.SetParent(&item);
    // The item is under the holder at this point, so the request is ignored without an error and
    // the holder stays a root. Naming the object as its own parent ends the same way.
    EXPECT_EQ(holder.parent(), nullptr);
    holder.SetParent(&holder);
    EXPECT_EQ(holder.parent(), nullptr);
}

TEST_F(GameObjectTest, SetParentSwitchesActivityWithTheNewParent) {
    GameObject& item = world->CreateGameObject("Item");
    item.AddComponent<HookProbe>();
    // Adding the probe to an active object wakes it at once, and those events are not part of this
    // test.
    HookProbe::Events().clear();
    item.SetParent(&world.Object("Level/Hud"));
    EXPECT_FALSE(item.activeInHierarchy());
    item.SetParent(&world.Object("Level/Group"));
    EXPECT_TRUE(item.activeInHierarchy());
    // Each move gives one event, and coming back does not wake the probe a second time.
    EXPECT_THAT(HookProbe::Events(), ElementsAre("Item:OnDisable", "Item:OnEnable"));

    // One that never woke under an inactive parent wakes when moved out.
    GameObject& sleeper = world->CreateGameObject("Sleeper", &world.Object("Level/Hud"));
    sleeper.AddComponent<HookProbe>();
    // Still the two events of the item: a component added below an inactive parent does not wake
    // yet.
    EXPECT_EQ(HookProbe::Events().size(), 2u);
    sleeper.SetParent(nullptr);
    EXPECT_THAT(HookProbe::Events(), ElementsAre("Item:OnDisable", "Item:OnEnable", "Sleeper:Awake",
                                                 "Sleeper:OnEnable"));
}

}  // namespace
}  // namespace engine
