/*
 * Exercises a scene manager inside a small test world: loading scenes at once, at the end of a
 * frame or in the background, copying live objects, and making objects from templates. The tests
 * write JSON files into an assets folder, ask the world's scene manager for a scene or a copy, and
 * read the result from the world and its captured log. Queued and background loads take effect
 * only as frames run, so a test has to run frames before it looks for the new scene. Log lines
 * with "Awake" tell which objects came alive, and in what order.
 */
#include "engine/scene/SceneManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/AsyncOperation.h"
#include "engine/ui/Button.h"
#include "tests/engine/scene/SceneAssets.h"
#include "tests/support/TestWorld.h"

namespace scene_test {
namespace {

using engine::GameObject;
using testing::HasSubstr;

// One root named `root` with a Probe.
std::string OneRoot(const std::string& root) {
    // The name is pasted in without escaping, so it must hold no quotes or backslashes.
    return R"({"objects": [{"name": ")" + root + R"(", "components": [{"type": "test::Probe"}]}]})";
}

// `n` roots "Big0".."Big<n-1>", each with a Probe pointing at the previous root.
std::string ManyRoots(int n) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < n; ++i) {
        // The first root has no previous one and points at itself: ManyRoots(3) gives Big0 ->
        // Big0, Big1 -> Big0, Big2 -> Big1. The comma goes before every entry but the first, which
        // keeps the JSON valid.
        text += std::string(i ? "," : "") + R"({"name": "Big)" + std::to_string(i) +
                R"(", "components": [{"type": "test::Probe", "fields": {"target": "Big)" +
                std::to_string(i > 0 ? i - 1 : 0) + R"("}}]})";
    }
    return text + "]}";
}

class SceneManagerTest : public testing::Test {
  protected:
    SceneManagerTest() {
        // Files may be written after the folder is handed over: the scenes below, and those that
        // single tests add later, are still found when they are asked for.
        tw->scenes().SetAssets(assets.files());
        assets.Scene("a", OneRoot("ARoot"));
        assets.Scene("b", OneRoot("BRoot"));
        // Well-formed JSON whose only error is the text "many" in an integer field, so it fails
        // while the scene is built and not while the text is parsed.
        assets.Scene("bad", R"({"objects": [{"name": "X", "components": [{"type": "test::Probe",
                                "fields": {"count": "many"}}]}]})");
    }

    engine::SceneManager& scenes() { return tw->scenes(); }

    // Index of the first captured log line holding `fragment`, or -1.
    int LineOf(const std::string& fragment) {
        const auto& lines = tw.log().Lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text.find(fragment) != std::string::npos) return static_cast<int>(i);
        // The result is signed so that -1 can mean "not found"; callers comparing positions must
        // rule it out first.
        return -1;
    }

    // Runs frames until the background build is over (progress 0.9) or a generous bound.
    void FramesUntilBuilt(const engine::AsyncOperation& op) {
        // Running out of time isn't reported here: the loop just ends, and the caller has to check
        // the state of the operation.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // isDone() is tested as well because an operation can finish inside the loop, by
        // activating or by failing.
        while (op.progress() < 0.9f && !op.isDone() && std::chrono::steady_clock::now() < until) {
            tw.Frames(1);
            // Gives the background build time to advance instead of spinning through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Declared before the world, so it is built first and destroyed last: the files outlast the
    // world that reads them.
    SceneAssets assets;
    testing_support::TestWorld tw{TestRegistry()};
};

TEST_F(SceneManagerTest, LoadNowAdoptsTheScene) {
    // No frame is run in this test: the scene must be active and awake by the time LoadNow
    // returns.
    ASSERT_TRUE(scenes().LoadNow("a"));
    EXPECT_EQ(scenes().activeSceneName(), "a");
    EXPECT_EQ(tw.log().Count("Awake ARoot"), 1u);
}

TEST_F(SceneManagerTest, LoadSceneWaitsForTheEndOfTheFrame) {
    // Only queues the request. Until the frame below ends, the world keeps its initial scene,
    // named "Untitled", and nothing wakes.
    scenes().LoadScene("a");
    EXPECT_EQ(scenes().PendingRequests(), 1u);
    EXPECT_EQ(scenes().activeSceneName(), "Untitled");
    EXPECT_FALSE(tw.log().Contains("Awake"));
    tw.Frames(1);
    EXPECT_EQ(scenes().activeSceneName(), "a");
    EXPECT_EQ(scenes().PendingRequests(), 0u);
}

TEST_F(SceneManagerTest, TwoRequestsInOneFrameRunInOrderAndTheLastRemains) {
    scenes().LoadScene("a");
    scenes().LoadScene("b");
    tw.Frames(1);
    const int a = LineOf("Awake ARoot");
    const int b = LineOf("Awake BRoot");
    // A missing line gives -1, which would pass the a < b check below if only ARoot had never
    // woken. Both must exist, which also shows that the first request is carried out and not
    // skipped in favour of the last.
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_LT(a, b);
    EXPECT_EQ(scenes().activeSceneName(), "b");
    EXPECT_EQ(tw->Find("ARoot", true), nullptr);
    EXPECT_NE(tw->Find("BRoot"), nullptr);
}

TEST_F(SceneManagerTest, SceneWithErrorsIsLoggedAndLeavesTheCurrentScene) {
    ASSERT_TRUE(scenes().LoadNow("a"));
    GameObject* before = tw->Find("ARoot");
    // Two different failures in one frame: a file with a wrong field value, and no file at all.
    scenes().LoadScene("bad");
    scenes().LoadScene("missing");
    tw.Frames(1);
    EXPECT_EQ(scenes().activeSceneName(), "a");
    // Comparing addresses tells a scene that was left alone from one that was torn down and built
    // again under the same name.
    EXPECT_EQ(tw->Find("ARoot"), before);
    EXPECT_TRUE(tw.log().Contains("Scene 'bad' couldn't be loaded: 1 error(s)"));
    EXPECT_TRUE(tw.log().Contains(
        "scenes/bad.json: object 'X', field 'test::Probe.count': expected an integer"));
    EXPECT_TRUE(tw.log().Contains("Scene 'missing' couldn't be loaded"));
    EXPECT_TRUE(tw.log().Contains("no such file"));
    // The faulty scene is dropped before any of its objects wake.
    EXPECT_FALSE(tw.log().Contains("Awake X"));
}

TEST_F(SceneManagerTest, FailedRequestDoesNotStopTheNextOne) {
    scenes().LoadScene("bad");
    scenes().LoadScene("b");
    tw.Frames(1);
    EXPECT_EQ(scenes().activeSceneName(), "b");
}

TEST_F(SceneManagerTest, DontDestroyOnLoadSurvivesLoads) {
    GameObject& keeper = tw->CreateGameObject("Keeper");
    keeper.AddComponent<Probe>();
    // The kept object then goes through two queued loads and one background load, since both ways
    // of replacing the scene must spare it.
    tw->DontDestroyOnLoad(keeper);
    scenes().LoadScene("a");
    tw.Frames(1);
    scenes().LoadScene("b");
    tw.Frames(1);
    auto op = scenes().LoadSceneAsync("a");
    FramesUntilBuilt(*op);
    // The wait can end with the build ready but not yet activated; this frame gives it an end of
    // frame to activate at.
    tw.Frames(1);
    ASSERT_TRUE(op->isDone());
    // The same address and a single Awake show that the object itself was kept, not recreated.
    EXPECT_EQ(tw->Find("Keeper"), &keeper);
    EXPECT_EQ(tw.log().Count("Awake Keeper"), 1u);
}

TEST_F(SceneManagerTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    ASSERT_TRUE(scenes().LoadNow("a"));
    // A large scene makes the build last longer, so the loop below has a chance to see progress
    // values between 0 and 0.9.
    assets.Scene("big", ManyRoots(3000));
    auto op = scenes().LoadSceneAsync("big");
    // Must be set before the first frame runs, because a finished build activates at the next end
    // of frame while this is true.
    op->allowSceneActivation = false;

    float last = 0.0f;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (op->progress() < 0.9f && std::chrono::steady_clock::now() < until) {
        const float p = op->progress();
        // Progress may stand still between frames but must not go back.
        EXPECT_GE(p, last);
        last = p;
        EXPECT_FALSE(op->isDone());
        tw.Frames(1);
    }
    // Also catches a build that ran out of time, as the loop would then have stopped below 0.9.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    tw.Frames(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(scenes().activeSceneName(), "a");
    EXPECT_FALSE(tw.log().Contains("Awake Big"));

    op->allowSceneActivation = true;
    // Activation happens at the end of a frame, not when it is allowed.
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(scenes().activeSceneName(), "a");
    tw.Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(scenes().activeSceneName(), "big");
    // Counts by fragment, so "Awake Big" covers Big0 to Big2999, one line for each of the 3000
    // roots.
    EXPECT_EQ(tw.log().Count("Awake Big"), 3000u);
    EXPECT_EQ(tw->Find("ARoot", true), nullptr);
    // The last root was written with the target "Big2998" (2999 - 1), so this checks that
    // references are resolved in a scene built in the background.
    Probe* p = tw.Object("Big2999").GetComponent<Probe>();
    EXPECT_EQ(p->target.Get(), &tw.Object("Big2998"));
}

TEST_F(SceneManagerTest, AsyncLoadActivatesAtTheFirstEndOfFrameOnceBuilt) {
    auto op = scenes().LoadSceneAsync("b");
    EXPECT_TRUE(op->allowSceneActivation);
    EXPECT_EQ(op->sceneName(), "b");
    FramesUntilBuilt(*op);
    // If the build ends during a frame, that frame may already activate the scene; if it ends in
    // the pause after one, progress is 0.9 and one more frame is needed.
    if (!op->isDone()) tw.Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(scenes().activeSceneName(), "b");
    EXPECT_EQ(tw.log().Count("Awake BRoot"), 1u);
}

TEST_F(SceneManagerTest, AsyncLoadWithErrorsFailsAndLeavesTheCurrentScene) {
    ASSERT_TRUE(scenes().LoadNow("a"));
    auto op = scenes().LoadSceneAsync("bad");
    FramesUntilBuilt(*op);
    if (!op->isDone()) tw.Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(scenes().activeSceneName(), "a");
    EXPECT_TRUE(tw.log().Contains("Scene 'bad' couldn't be loaded"));
    EXPECT_TRUE(tw.log().Contains("field 'test::Probe.count'"));
}

TEST_F(SceneManagerTest, WorldGoesAwayDuringABackgroundLoad) {
    assets.Scene("big", ManyRoots(3000));
    std::shared_ptr<engine::AsyncOperation> op;
    {
        // A second world that dies while its load is pending. No frame runs in it, so the
        // operation can't have activated, and leaving the block must neither hang nor crash.
        testing_support::TestWorld other(TestRegistry());
        other->scenes().SetAssets(assets.files());
        op = other->scenes().LoadSceneAsync("big");
    }
    // The shared pointer keeps the operation readable after its world is gone, and it doesn't
    // count as done.
    EXPECT_FALSE(op->isDone());
}

// ---- copies ---------------------------------------------------------------------------

TEST_F(SceneManagerTest, InstantiateCopiesTheObjectAndPointsInternalReferencesIntoTheCopy) {
    // X refers to itself, to its child and to Panel outside it, through plain, component and
    // nested list fields, so both kinds of reference are tried in each shape.
    tw.LoadSceneJson("copy", R"({"objects": [
        {"name": "Panel", "components": [{"type": "engine::Button"}]},
        {"name": "X", "tag": "T", "position": [1, 2, 3], "scale": [2, 2, 2],
         "components": [
            {"type": "test::Probe", "enabled": false, "fields": {
                "label": "x", "count": 4, "kind": 42, "secret": 9, "offset": [1, 1, 1],
                "target": "X/Kid", "anchor": "X/Kid", "any": {"path": "X/Kid", "component": "test::Probe"},
                "button": "Panel", "numbers": [1, 2],
                "rows": [{"label": "r", "target": "X", "hits": ["X/Kid", "Panel"]}]}},
            {"type": "test::Marker", "fields": {"note": "m"}}],
         "children": [{"name": "Kid", "active": false,
                       "components": [{"type": "test::Probe", "fields": {"target": "Panel"}}]}]}
    ]})");
    GameObject& x = tw.Object("X");
    Probe& original = *x.GetComponent<Probe>();
    // Set in code only, to tell a copy of the stored fields from a copy of the whole component.
    original.scratch = 5;
    const std::size_t awakeBefore = tw.log().Count("Awake X(Clone)");

    GameObject* copy = scenes().Instantiate(x);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "X(Clone)");
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->scene(), &tw->activeScene());
    EXPECT_EQ(copy->tag(), "T");
    EXPECT_EQ(copy->transform().localPosition, glm::vec3(1, 2, 3));
    EXPECT_EQ(copy->transform().localScale, glm::vec3(2, 2, 2));
    ASSERT_EQ(copy->childCount(), 1);
    GameObject& kid = copy->GetChild(0);
    EXPECT_EQ(kid.name(), "Kid");
    EXPECT_FALSE(kid.activeSelf());

    Probe& p = *copy->GetComponent<Probe>();
    EXPECT_NE(&p, &original);
    EXPECT_FALSE(p.enabled());
    EXPECT_EQ(p.label, "x");
    EXPECT_EQ(p.count, 4);
    EXPECT_EQ(static_cast<int>(p.kind), 42);
    EXPECT_EQ(p.secret, 9);
    EXPECT_EQ(p.scratch, 0);  // not stored, so not copied
    EXPECT_EQ(p.offset, glm::vec3(1, 1, 1));
    EXPECT_EQ(p.numbers, (std::vector<int>{1, 2}));
    // A reference into the copied tree moves to the matching object of the copy: "X/Kid" becomes
    // the copy's own Kid. One that leads outside, such as "Panel", keeps pointing at the same
    // object.
    EXPECT_EQ(p.target.Get(), &kid);
    EXPECT_EQ(p.anchor.Get(), &kid.transform());
    EXPECT_EQ(p.any.Get(), kid.GetComponent<Probe>());
    EXPECT_EQ(p.button.Get(), tw.Object("Panel").GetComponent<engine::Button>());
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(p.rows[0].label, "r");
    EXPECT_EQ(p.rows[0].target.Get(), copy);
    ASSERT_EQ(p.rows[0].hits.size(), 2u);
    EXPECT_EQ(p.rows[0].hits[0].Get(), &kid);
    EXPECT_EQ(p.rows[0].hits[1].Get(), &tw.Object("Panel"));
    EXPECT_EQ(kid.GetComponent<Probe>()->target.Get(), &tw.Object("Panel"));
    EXPECT_EQ(copy->GetComponent<Marker>()->note, "m");

    // The original is untouched, and the copy came alive in the live scene.
    EXPECT_EQ(original.target.Get(), &tw.Object("X/Kid"));
    EXPECT_EQ(original.rows[0].target.Get(), &x);
    EXPECT_EQ(original.scratch, 5);
    EXPECT_EQ(tw.log().Count("Awake X(Clone)"), awakeBefore + 1);
    // Kid is inactive in the original and so in the copy, and an inactive object doesn't wake.
    EXPECT_FALSE(tw.log().Contains("Awake X(Clone)/Kid"));
}

TEST_F(SceneManagerTest, InstantiateUnderAParentAndOfACopy) {
    tw.LoadSceneJson("copy", R"({"objects": [{"name": "Holder"},
        {"name": "X", "components": [{"type": "test::Probe", "fields": {"target": "X"}}]}]})");
    GameObject* copy = scenes().Instantiate(tw.Object("X"), &tw.Object("Holder"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Path(), "Holder/X(Clone)");
    EXPECT_EQ(copy->GetComponent<Probe>()->target.Get(), copy);
    // Copying a copy follows the same rules: "(Clone)" is added once more, and the self-reference
    // moves on to the newest object.
    GameObject* second = scenes().Instantiate(*copy);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name(), "X(Clone)(Clone)");
    EXPECT_EQ(second->GetComponent<Probe>()->target.Get(), second);
}

TEST_F(SceneManagerTest, InstantiateOfAnObjectMadeInCode) {
    GameObject& made = tw->CreateGameObject("Made");
    GameObject& child = tw->CreateGameObject("Child", &made);
    auto* probe = made.AddComponent<Probe>();
    // These references were never written as paths in a file, so copying has to work from the live
    // objects.
    probe->target = &child;
    probe->rows.push_back({"r", &made, {&child}});
    GameObject* copy = scenes().Instantiate(made);
    ASSERT_NE(copy, nullptr);
    Probe& p = *copy->GetComponent<Probe>();
    EXPECT_EQ(p.target.Get(), &copy->GetChild(0));
    EXPECT_EQ(p.rows[0].target.Get(), copy);
    EXPECT_EQ(p.rows[0].hits[0].Get(), &copy->GetChild(0));
}

// "Handle" is looked up inside the template, while the leading slash in "/Panel" makes it a path
// in the scene the object is made in.
const char* const kDoor = R"({"name": "Door", "components": [{"type": "test::Probe", "fields":
    {"target": "Handle", "button": "/Panel"}}], "children": [{"name": "Handle"}]})";

TEST_F(SceneManagerTest, InstantiateTemplate) {
    assets.Template("door", kDoor);
    tw.LoadSceneJson(
        "s", R"({"objects": [{"name": "Panel", "components": [{"type": "engine::Button"}]}]})");
    GameObject* door = scenes().InstantiateTemplate("door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->name(), "Door(Clone)");
    EXPECT_EQ(door->scene(), &tw->activeScene());
    Probe& p = *door->GetComponent<Probe>();
    EXPECT_EQ(p.target.Get(), &door->GetChild(0));
    EXPECT_EQ(p.button.Get(), tw.Object("Panel").GetComponent<engine::Button>());
    EXPECT_EQ(tw.log().Count("Awake Door(Clone)"), 1u);

    // The second door must point at its own Handle, not at that of the first one made from the
    // same file.
    GameObject* second = scenes().InstantiateTemplate("door", &tw.Object("Panel"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Path(), "Panel/Door(Clone)");
    EXPECT_EQ(second->GetComponent<Probe>()->target.Get(), &second->GetChild(0));
}

TEST_F(SceneManagerTest, InstantiateTemplateWithErrorsMakesNothing) {
    assets.Template("door", kDoor);
    assets.Template("broken", R"({"name": "B", "components": [{"type": "test::Nope"}]})");
    // The root count is compared at the end, so a half-made object left behind by one of the three
    // failures would show.
    const std::size_t roots = tw->activeScene().roots().size();
    EXPECT_EQ(scenes().InstantiateTemplate("missing"), nullptr);
    EXPECT_EQ(scenes().InstantiateTemplate("broken"), nullptr);
    // The active scene has no Panel for "/Panel".
    EXPECT_EQ(scenes().InstantiateTemplate("door"), nullptr);
    EXPECT_EQ(tw->activeScene().roots().size(), roots);
    EXPECT_TRUE(tw.log().Contains("Template 'missing' couldn't be made"));
    EXPECT_TRUE(tw.log().Contains("templates/broken.json: object 'B', field 'components[0]'"));
    EXPECT_TRUE(tw.log().Contains("no object at path '/Panel'"));
}

TEST_F(SceneManagerTest, TemplatesAreReadFromTheAssetsSetLast) {
    assets.Template("t", R"({"name": "First"})");
    SceneAssets other;
    other.Template("t", R"({"name": "Second"})");
    // Using the first folder's template before the switch matters: if it were kept by name alone,
    // the next call would give "First(Clone)".
    ASSERT_NE(scenes().InstantiateTemplate("t"), nullptr);
    scenes().SetAssets(other.files());
    GameObject* made = scenes().InstantiateTemplate("t");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "Second(Clone)");
}

TEST_F(SceneManagerTest, ACachedFileIsMadeOncePerAssetsFolder) {
    int made = 0;
    // The returned number tells which call made the value: a repeated 1 means it was kept, a
    // higher number that the maker ran again.
    auto make = [&made](const engine::AssetFiles&) { return ++made; };
    EXPECT_EQ(*scenes().Cached<int>("animators/a.json", make), 1);
    EXPECT_EQ(*scenes().Cached<int>("animators/a.json", make), 1);
    EXPECT_EQ(*scenes().Cached<int>("animators/b.json", make), 2);
    // Another type under the same name is another value.
    EXPECT_EQ(
        *scenes().Cached<long>("animators/a.json", [](const engine::AssetFiles&) { return 7L; }),
        7L);
    // Setting the same files again is enough to drop the kept values. The maker has run twice by
    // now, as the long came from another function, so the next value is 3.
    scenes().SetAssets(assets.files());
    EXPECT_EQ(*scenes().Cached<int>("animators/a.json", make), 3);
}

}  // namespace
}  // namespace scene_test
