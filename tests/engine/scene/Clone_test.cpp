// Copies made without the scene text: instances of built templates and copies of live
// objects must come out as the text would have made them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/runner/Game.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "tests/engine/scene/SceneAssets.h"
#include "tests/engine/scene/Twice.h"
#include "tests/engine/scene/Unlisted.h"
#include "tests/support/TestWorld.h"

namespace scene_test {
namespace {

using engine::GameObject;
using testing::HasSubstr;

// Checks that copies hold what the scene text would have given, for template instances made by
// InstantiateTemplate and for live objects copied by Instantiate. The crate template, with a lid
// template nested in it, carries values and references to its own parts, and ExpectCrate states
// what a faithful instance holds. Tests make a crate, change it or the files behind it, copy it
// and look at where the references point. Two parameter tables drive the live copies: one for
// those that succeed, one for those refused.
const engine::Registry& CloneRegistry() {
    // Built on the first call and kept until the program ends, so it outlives the worlds made with
    // it.
    static const engine::Registry registry = [] {
        engine::Registry r;
        // The game's one list of classes.
        runner::Game::RegisterClasses(r);
        r.Add<Probe>("test::Probe");
        r.Add<Marker>("test::Marker");
        // Unlisted is not added here, and the UnlistedComponentIsLeftOut case depends on that.
        r.Add<Twice>("test::Twice");
        return r;
    }();
    return registry;
}

// Every kind of field, references inside itself (also in rows and through a nested
// template) and none to the scene, so instances are copies of the built template.
const char* const kCrate = R"({
    "name": "Crate", "tag": "Pickup", "position": [1, 2, 3], "rotation": [0, 90, 0],
    "scale": [2, 2, 2],
    "components": [
        {"type": "test::Probe", "fields": {
            "flag": true, "count": 4, "speed": 2.5, "precise": 0.125, "label": "crate",
            "kind": "Run", "uv": [1, 2], "offset": [3, 4, 5], "tint": [0.5, 0.5, 0.5, 1],
            "turn": [10, 20, 30], "target": "Lid", "anchor": "Lid/Hinge",
            "any": {"path": "Lid", "component": "test::Probe"}, "numbers": [1, 2, 3],
            "rows": [{"label": "r", "target": "", "hits": ["Lid", "Lid/Hinge"]}], "secret": 9}},
        {"type": "test::Marker", "fields": {"note": "m"}},
        {"type": "engine::Button", "fields": {"onClick": [{"target": "Lid", "function": "Ping"}]}}
    ],
    "children": [{"name": "Lid", "template": "lid",
                  "overrides": [{"path": "Hinge", "active": false, "tag": "H"}]}]
})";
// Paths count from the template that writes them: "Hinge" here is what kCrate calls "Lid/Hinge",
// and the empty target is the lid itself. The probe starts disabled, so copies have to carry that
// flag too.
const char* const kLid = R"({"name": "Lid", "components": [{"type": "test::Probe",
    "enabled": false, "fields": {"target": "", "rows": [{"hits": ["Hinge"]}]}}],
    "children": [{"name": "Hinge"}]})";

// Holds both templates and a loaded scene with a single object, Panel, which serves as a target
// outside any crate.
class CloneTest : public testing::Test {
  protected:
    CloneTest() {
        tw->scenes().SetAssets(assets.files());
        // The crate may be written before the lid it names, because templates are read when first
        // needed, not here.
        assets.Template("crate", kCrate);
        assets.Template("lid", kLid);
        tw.LoadSceneJson("s", R"({"objects": [
            {"name": "Panel", "components": [{"type": "engine::Button"}]}]})");
    }

    engine::SceneManager& scenes() { return tw->scenes(); }
    engine::Button* PanelButton() { return tw.Object("Panel").GetComponent<engine::Button>(); }

    // What kCrate says, with every reference inside `root`.
    static void ExpectCrate(GameObject& root) {
        SCOPED_TRACE(root.Path());
        GameObject* lid = root.Find("Lid");
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_NE(lid, nullptr);
        GameObject* hinge = lid->Find("Hinge");
        ASSERT_NE(hinge, nullptr);
        EXPECT_EQ(root.tag(), "Pickup");
        EXPECT_EQ(root.transform().localPosition, glm::vec3(1, 2, 3));
        // Compared exactly, so the loader's conversion from degrees has to give the same result as
        // this expression.
        EXPECT_EQ(root.transform().localRotation, glm::quat(glm::radians(glm::vec3(0, 90, 0))));
        EXPECT_EQ(root.transform().localScale, glm::vec3(2, 2, 2));
        // The lid's own file says nothing of this. The inactive state and the tag come from the
        // crate's override, which shows that overrides survive the copy.
        EXPECT_FALSE(hinge->activeSelf());
        EXPECT_EQ(hinge->tag(), "H");

        Probe& p = *root.GetComponent<Probe>();
        EXPECT_TRUE(p.enabled());
        EXPECT_TRUE(p.flag);
        EXPECT_EQ(p.count, 4);
        // 2.5, 0.125 and 0.5 have exact binary forms, so plain equality works for these fields.
        EXPECT_EQ(p.speed, 2.5f);
        EXPECT_EQ(p.precise, 0.125);
        EXPECT_EQ(p.label, "crate");
        EXPECT_EQ(p.kind, Probe::Kind::Run);
        EXPECT_EQ(p.uv, glm::vec2(1, 2));
        EXPECT_EQ(p.offset, glm::vec3(3, 4, 5));
        EXPECT_EQ(p.tint, glm::vec4(0.5f, 0.5f, 0.5f, 1));
        EXPECT_EQ(p.turn, glm::quat(glm::radians(glm::vec3(10, 20, 30))));
        EXPECT_EQ(p.numbers, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(p.secret, 9);
        // kCrate does not set this, and a copy leaves it at its default; see the test that changes
        // it.
        EXPECT_EQ(p.scratch, 0);
        EXPECT_EQ(p.target.Get(), lid);
        // A reference to a component, here the hinge's transform, is moved to the copy's own hinge
        // just as object references are.
        EXPECT_EQ(p.anchor.Get(), &hinge->transform());
        EXPECT_EQ(p.any.Get(), lid->GetComponent<Probe>());
        // Not set in the template, so it must stay null rather than pick up the Button on the
        // crate.
        EXPECT_EQ(p.button.Get(), nullptr);
        ASSERT_EQ(p.rows.size(), 1u);
        EXPECT_EQ(p.rows[0].label, "r");
        // An empty path means the object that holds the component, which here is the copy's root.
        EXPECT_EQ(p.rows[0].target.Get(), &root);
        ASSERT_EQ(p.rows[0].hits.size(), 2u);
        EXPECT_EQ(p.rows[0].hits[0].Get(), lid);
        EXPECT_EQ(p.rows[0].hits[1].Get(), hinge);
        EXPECT_EQ(root.GetComponent<Marker>()->note, "m");
        const auto& calls = root.GetComponent<engine::Button>()->onClick;
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].target.Get(), lid);
        EXPECT_EQ(calls[0].function, "Ping");

        Probe& lp = *lid->GetComponent<Probe>();
        EXPECT_FALSE(lp.enabled());
        // The empty path in the lid's file still means the lid, not the crate it ended up in.
        EXPECT_EQ(lp.target.Get(), lid);
        ASSERT_EQ(lp.rows.size(), 1u);
        ASSERT_EQ(lp.rows[0].hits.size(), 1u);
        EXPECT_EQ(lp.rows[0].hits[0].Get(), hinge);
    }

    // Declared before the world so that it is destroyed after it: the world's scene manager takes
    // its files from here.
    SceneAssets assets;
    testing_support::TestWorld tw{CloneRegistry()};
};

TEST_F(CloneTest, TemplateInstancesHoldWhatTheFileSaysAndPointIntoThemselves) {
    std::vector<GameObject*> made;
    // The first round reads and builds the template and the later ones reuse it. Each instance has
    // to point into itself, not into the one before.
    for (int i = 0; i < 3; ++i) {
        made.push_back(scenes().InstantiateTemplate("crate"));
        ASSERT_NE(made.back(), nullptr);
        // Instantiating adds "(Clone)" to the template's name; instances in a scene file use the
        // name given there.
        EXPECT_EQ(made.back()->name(), "Crate(Clone)");
        ExpectCrate(*made.back());
    }
    // Instances in a scene file are copies of the same built template.
    tw.LoadSceneJson("two", R"({"objects": [{"name": "A", "template": "crate"},
        {"name": "B", "template": "crate", "overrides": [
            {"path": "", "components": [{"type": "test::Probe", "fields": {"target": "A"}}]}]}]})");
    ExpectCrate(tw.Object("A"));
    // An override may point outside its own instance: this one field goes to A, while the rest of
    // B still points into B.
    EXPECT_EQ(tw.Object("B").GetComponent<Probe>()->target.Get(), &tw.Object("A"));
    EXPECT_EQ(tw.Object("B").GetComponent<Probe>()->rows[0].target.Get(), &tw.Object("B"));
}

TEST_F(CloneTest, HooksRunOnlyForCopiesAddedToTheLiveScene) {
    ASSERT_NE(scenes().InstantiateTemplate("crate"), nullptr);
    // Builds an instance through the builder alone, so it never joins the live scene and its hooks
    // stay silent.
    auto detached = scenes().builder().BuildTemplate("crate");
    ASSERT_NE(detached.object, nullptr);
    std::vector<std::string> awake;
    for (const auto& line : tw.log().Lines())
        if (line.text.rfind("Awake ", 0) == 0) awake.push_back(line.text);
    // The copy and its lid, enabled or not; never the kept template nor the detached copy.
    EXPECT_THAT(awake, testing::ElementsAre("Awake Crate(Clone)", "Awake Crate(Clone)/Lid"));
}

TEST_F(CloneTest, ChangingACopyTouchesNeitherTheTemplateNorTheOriginal) {
    GameObject* a = scenes().InstantiateTemplate("crate");
    ASSERT_NE(a, nullptr);
    Probe& pa = *a->GetComponent<Probe>();
    // The changes reach a plain field, a list, a list inside a row, another component, the
    // transform and a child, so storage shared with the template at any of these depths would show
    // in the next instance.
    pa.label = "changed";
    pa.numbers.push_back(4);
    pa.rows[0].label = "changed";
    pa.rows[0].hits.clear();
    pa.scratch = 5;  // not stored
    a->GetComponent<Marker>()->note = "changed";
    a->GetComponent<engine::Button>()->onClick[0].function = "Say";
    a->transform().localPosition = glm::vec3(9);
    a->Find("Lid")->GetComponent<Probe>()->rows[0].hits.clear();

    // Made after the edits: it must still match the file, not the changed crate.
    GameObject* b = scenes().InstantiateTemplate("crate");
    ASSERT_NE(b, nullptr);
    ExpectCrate(*b);

    // A copy of the live object, by contrast, takes the edits along.
    GameObject* c = scenes().Instantiate(*a);
    ASSERT_NE(c, nullptr);
    Probe& pc = *c->GetComponent<Probe>();
    EXPECT_EQ(pc.label, "changed");
    EXPECT_EQ(pc.numbers, (std::vector<int>{1, 2, 3, 4}));
    // Set to 5 on the original, but not a stored field, so the copy starts at the default.
    EXPECT_EQ(pc.scratch, 0);
    EXPECT_EQ(pc.secret, 9);
    EXPECT_EQ(c->transform().localPosition, glm::vec3(9));
    // Now the other direction: edits to the copy must not show in the original, checked from here
    // to the end.
    pc.label = "copy";
    pc.numbers.clear();
    pc.rows[0].label = "copy";
    c->GetComponent<engine::Button>()->onClick.clear();
    EXPECT_EQ(pa.label, "changed");
    EXPECT_EQ(pa.numbers.size(), 4u);
    EXPECT_EQ(pa.rows[0].label, "changed");
    EXPECT_EQ(a->GetComponent<engine::Button>()->onClick.size(), 1u);
    EXPECT_EQ(pa.scratch, 5);
}

TEST_F(CloneTest, CopyOfACopyPointsIntoItselfAndKeepsOutsideTargets) {
    GameObject* a = scenes().InstantiateTemplate("crate");
    ASSERT_NE(a, nullptr);
    // Panel lies outside the crate, so this reference and the next have to be kept as they are,
    // not turned towards the copy.
    a->GetComponent<Probe>()->button = PanelButton();
    // Joins the two hits of the template, so the outside target sits at index 2 in every copy.
    a->GetComponent<Probe>()->rows[0].hits.push_back(&tw.Object("Panel"));
    GameObject* b = scenes().Instantiate(*a);
    ASSERT_NE(b, nullptr);
    // Copying the copy would reveal references that still lead to the object they were copied
    // from: they would point into `a` or `b` instead of `c`.
    GameObject* c = scenes().Instantiate(*b);
    ASSERT_NE(c, nullptr);
    // One "(Clone)" from making the template instance and one from each of the two copies.
    EXPECT_EQ(c->name(), "Crate(Clone)(Clone)(Clone)");
    for (GameObject* copy : {b, c}) {
        SCOPED_TRACE(copy->name());
        Probe& p = *copy->GetComponent<Probe>();
        EXPECT_EQ(p.target.Get(), copy->Find("Lid"));
        EXPECT_EQ(p.any.Get(), copy->Find("Lid")->GetComponent<Probe>());
        EXPECT_EQ(p.anchor.Get(), &copy->Find("Lid/Hinge")->transform());
        EXPECT_EQ(p.button.Get(), PanelButton());
        ASSERT_EQ(p.rows[0].hits.size(), 3u);
        EXPECT_EQ(p.rows[0].target.Get(), copy);
        EXPECT_EQ(p.rows[0].hits[1].Get(), copy->Find("Lid/Hinge"));
        EXPECT_EQ(p.rows[0].hits[2].Get(), &tw.Object("Panel"));
        EXPECT_EQ(copy->GetComponent<engine::Button>()->onClick[0].target.Get(), copy->Find("Lid"));
    }
}

TEST_F(CloneTest, DestroyingTheOriginalLeavesTheCopysReferences) {
    GameObject* a = scenes().InstantiateTemplate("crate");
    ASSERT_NE(a, nullptr);
    a->GetComponent<Probe>()->button = PanelButton();
    a->GetComponent<Probe>()->rows[0].hits.push_back(&tw.Object("Panel"));
    GameObject* copy = scenes().Instantiate(*a);
    ASSERT_NE(copy, nullptr);
    tw->Destroy(*a);
    // Runs a frame so that the destruction goes through before the copy is examined.
    tw.Frames(1);
    Probe& p = *copy->GetComponent<Probe>();
    // Were the copy's references tied to those of the original, they would be lost with it.
    EXPECT_EQ(p.button.Get(), PanelButton());
    EXPECT_EQ(p.rows[0].hits[2].Get(), &tw.Object("Panel"));
    EXPECT_EQ(p.target.Get(), copy->Find("Lid"));
    EXPECT_EQ(p.rows[0].target.Get(), copy);
}

TEST_F(CloneTest, TemplateEditedOnDiskIsReadAgainOnlyAfterForgetTemplates) {
    // Reads both files and keeps the built crate, with the lid already inside it.
    ASSERT_NE(scenes().InstantiateTemplate("crate"), nullptr);
    // Replaces only the lid's file. It now holds a Marker where the old one had a Probe, so the
    // two versions are easy to tell apart.
    assets.Template("lid", R"({"name": "Lid", "components": [{"type": "test::Marker",
        "fields": {"note": "new lid"}}], "children": [{"name": "Hinge"}]})");
    GameObject* kept = scenes().InstantiateTemplate("crate");
    ASSERT_NE(kept, nullptr);
    ExpectCrate(*kept);  // the lid as it was when the crate was first read
    EXPECT_EQ(kept->Find("Lid")->GetComponent<Marker>(), nullptr);

    // Nothing is read again until the next instantiation, so the crate's file can still be
    // replaced after this.
    scenes().builder().ForgetTemplates();
    assets.Template("crate", R"({"name": "Crate", "components": [{"type": "test::Probe",
        "fields": {"label": "new crate", "target": "Lid"}}],
        "children": [{"name": "Lid", "template": "lid"}]})");
    GameObject* fresh = scenes().InstantiateTemplate("crate");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetComponent<Probe>()->label, "new crate");
    EXPECT_EQ(fresh->GetComponent<Probe>()->target.Get(), fresh->Find("Lid"));
    EXPECT_EQ(fresh->Find("Lid")->GetComponent<Marker>()->note, "new lid");
    // The Probe of the old lid is gone, so nothing of the forgotten template was merged into the
    // new one.
    EXPECT_EQ(fresh->Find("Lid")->GetComponent<Probe>(), nullptr);
}

// t0 holds t1, ..., t16 none: seventeen levels, one past the limit from t0, within it
// from t1. A t1 built first must still be refused one level down.
TEST_F(CloneTest, TemplateBuiltHigherUpStillHitsTheDepthLimitFurtherDown) {
    // The limit is 16, so this makes 17 files, t0 to t16.
    const int levels = engine::SceneBuilder::kMaxTemplateDepth + 1;
    for (int i = 0; i < levels; ++i) {
        // For i = 0 the child is an instance of t1; for i = 16 the test 17 < 17 fails, and t16
        // ends the chain.
        std::string child = i + 1 < levels ? R"(, "children": [{"name": "Next", "template": "t)" +
                                                 std::to_string(i + 1) + R"("}])"
                                           : "";
        assets.Template("t" + std::to_string(i),
                        R"({"name": "T)" + std::to_string(i) + R"(")" + child + "}");
    }
    // From t1 to t16 is 16 levels, just within the limit, and leaves t1 built and kept.
    ASSERT_NE(scenes().InstantiateTemplate("t1"), nullptr);
    assets.Scene("deep", R"({"objects": [{"name": "I", "template": "t0"}]})");
    // The chain from t0 is one level longer. The kept t1 has to count with all the levels inside
    // it; counted as a single level it would slip through.
    auto result = scenes().builder().BuildScene("deep");
    EXPECT_EQ(result.scene, nullptr);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_THAT(result.errors[0].message, HasSubstr("nested more than 16 templates deep"));
    // The failed build must not damage the kept t1, which is still good by itself.
    EXPECT_NE(scenes().InstantiateTemplate("t1"), nullptr);
}

// A copy of a live object gives what writing it out and reading it back gives, refusals
// included.
struct LiveCase {
    // Also becomes part of the test's name, where GoogleTest allows only letters, digits and
    // underscores.
    std::string name;
    // Applied to a fresh crate before it is copied.
    std::function<void(GameObject& x)> change;
    // Gets whatever the copying returned, which may be null, so each check asserts on that first.
    std::function<void(GameObject& x, GameObject* copy)> check;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LiveCase. It makes a failing case show its name.
void PrintTo(const LiveCase& c, std::ostream* os) {
    *os << c.name;
}

class CloneLiveTest : public CloneTest, public testing::WithParamInterface<LiveCase> {};

TEST_P(CloneLiveTest, CopyOfALiveObject) {
    GameObject* x = scenes().InstantiateTemplate("crate");
    ASSERT_NE(x, nullptr);
    GetParam().change(*x);
    GameObject* copy = scenes().Instantiate(*x);
    // The result is handed over unchecked; whether a copy was made is for the case to judge.
    GetParam().check(*x, copy);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The table is built outside any fixture, so the functions capture nothing and work only on the
// objects passed to them.
std::vector<LiveCase> LiveCases() {
    return {
        // The text holds Euler angles: a rotation comes back in its usual form.
        {"RotationsGoThroughEulerAngles",
         [](GameObject& x) {
             // A quaternion and its negative are the same rotation. This one is no rotation at
             // all, so its Euler angles are zero and reading them back gives (1, 0, 0, 0).
             x.GetComponent<Probe>()->turn = glm::quat(-1, 0, 0, 0);
             x.transform().localRotation = glm::quat(-1, 0, 0, 0);
         },
         [](GameObject& x, GameObject* copy) {
             ASSERT_NE(copy, nullptr);
             EXPECT_EQ(copy->GetComponent<Probe>()->turn, glm::quat(1, 0, 0, 0));
             EXPECT_EQ(copy->transform().localRotation, glm::quat(1, 0, 0, 0));
             // The original keeps its own form; only the copy is brought to the usual one.
             EXPECT_EQ(x.GetComponent<Probe>()->turn.w, -1.0f);
         }},
        {"UnnamedEnumValueIsKept",
         [](GameObject& x) { x.GetComponent<Probe>()->kind = static_cast<Probe::Kind>(42); },
         [](GameObject&, GameObject* copy) {
             ASSERT_NE(copy, nullptr);
             // 42 has no name in Kind, yet the copy carries the number through rather than
             // refusing it or falling back to a default.
             EXPECT_EQ(static_cast<int>(copy->GetComponent<Probe>()->kind), 42);
         }},
        // The text keeps one value per field name and gives it to the first such field.
        {"SharedFieldNameKeepsTheTextsQuirk",
         [](GameObject& x) {
             auto* t = x.AddComponent<Twice>();
             t->first = 1;
             t->second = 2;
         },
         [](GameObject&, GameObject* copy) {
             ASSERT_NE(copy, nullptr);
             // Both fields share one name, so the 2 stored second replaces the 1. Reading back
             // gives that 2 to `first`, and `second` stays at its default.
             EXPECT_EQ(copy->GetComponent<Twice>()->first, 2);
             EXPECT_EQ(copy->GetComponent<Twice>()->second, 0);
         }},
        // A class no registry knows is left out; references to it keep the original's.
        {"UnlistedComponentIsLeftOut",
         [](GameObject& x) {
             auto* u = x.AddComponent<Unlisted>();
             // Added after the unlisted component, to show that skipping one does not lose those
             // that follow it.
             x.AddComponent<Marker>()->note = "after";
             x.GetComponent<Probe>()->any = u;
         },
         [](GameObject& x, GameObject* copy) {
             ASSERT_NE(copy, nullptr);
             EXPECT_EQ(copy->GetComponent<Unlisted>(), nullptr);
             // The target has no counterpart in the copy, so the reference is treated like one to
             // an outside object and stays with the original's component.
             EXPECT_EQ(copy->GetComponent<Probe>()->any.Get(), x.GetComponent<Unlisted>());
             // The crate brings one Marker of its own, noted "m", so the added one is second, at
             // index 1.
             EXPECT_EQ(copy->GetComponents<Marker>().size(), 2u);
             EXPECT_EQ(copy->GetComponents<Marker>()[1]->note, "after");
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(Table, CloneLiveTest, testing::ValuesIn(LiveCases()),
                         [](const auto& p) { return p.param.name; });

// The refusals as the text gives them, with the text's own words.
struct Refusal {
    std::string name;
    std::function<void(GameObject& x)> change;
    // Text that must appear in the log, next to the general line saying that the copy failed.
    std::string why;
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

class CloneRefusalTest : public CloneTest, public testing::WithParamInterface<Refusal> {};

TEST_P(CloneRefusalTest, IsReportedAndMakesNothing) {
    GameObject* x = scenes().InstantiateTemplate("crate");
    ASSERT_NE(x, nullptr);
    // Counted with the crate already in the scene, so an equal number afterwards shows that no
    // partly built copy was left behind.
    const std::size_t roots = tw->activeScene().roots().size();
    GetParam().change(*x);
    EXPECT_EQ(scenes().Instantiate(*x), nullptr);
    EXPECT_EQ(tw->activeScene().roots().size(), roots);
    EXPECT_TRUE(tw.log().Contains("'Crate(Clone)' couldn't be copied"));
    EXPECT_TRUE(tw.log().Contains(GetParam().why)) << GetParam().why;
}

// The refusals cover a plain field, a child's transform, a value inside a row, an argument of the
// wrong kind and a child's name. Where the message names an object, it uses the path in the
// would-be copy, hence "Crate(Clone)(Clone)/Lid". A slash is refused because it separates the
// steps of a path: "a/b" would read as b inside a.
INSTANTIATE_TEST_SUITE_P(
    Table, CloneRefusalTest,
    testing::Values(
        Refusal{"NaNField", [](GameObject& x) { x.GetComponent<Probe>()->speed = kNaN; },
                "field 'test::Probe.speed': number out of range"},
        Refusal{"NaNScaleOfAChild",
                [](GameObject& x) { x.Find("Lid")->transform().localScale.y = kNaN; },
                "object 'Crate(Clone)(Clone)/Lid', field 'scale': number out of range"},
        Refusal{"NaNInARow",
                [](GameObject& x) { x.GetComponent<engine::Button>()->onClick[0].argument = kNaN; },
                "number out of range"},
        Refusal{"ObjectArgument",
                [](GameObject& x) {
                    // The live argument can hold an object reference, but the text allows only
                    // null, a bool, a number or a string there, so the copy is refused as well.
                    x.GetComponent<engine::Button>()->onClick[0].argument =
                        engine::Ref<GameObject>(&x);
                },
                "expected null, a bool, a number or a string"},
        Refusal{"SlashInAChildName", [](GameObject& x) { x.Find("Lid")->setName("a/b"); },
                "an object name cannot hold '/'"}),
    [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace scene_test
