// A scene built again by name is a copy of a kept build while its file is unchanged:
// the copy must be what a fresh build from the file gives, references and all.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/runner/Game.h"
#include "engine/core/World.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/scene/SceneAssets.h"

namespace scene_test {
namespace {

using engine::Scene;
using nlohmann::json;

// Every root as a scene file holds it, references as paths; a reference into another
// scene than the written one reads as empty once that scene is gone.
json Dump(const Scene& scene) {
    json roots = json::array();
    engine::SaveContext save(nullptr);
    for (const auto& root : scene.roots())
        roots.push_back(engine::SceneBuilder::Encode(*root, save));
    return {{"fillWindow", scene.fillsWindow()}, {"objects", roots}};
}

TEST(ScenePrototypeTest, ShippedLevelSceneCopyIsWhatAFreshBuildGives) {
    engine::World world{runner::Game::Classes()};
    world.log().SetCapture(true);
    engine::SceneBuilder& builder = world.scenes().builder();
    auto first = builder.BuildScene("1");
    ASSERT_NE(first.scene, nullptr) << first.errors.front().Format();
    // The second build is kept and copied; the third is a copy of the kept one.
    auto second = builder.BuildScene("1");
    ASSERT_NE(second.scene, nullptr);
    auto copy = builder.BuildScene("1");
    ASSERT_NE(copy.scene, nullptr);
    // Dropping the kept scene before the fresh build: a reference of the copy that still
    // pointed into it would be written as empty.
    builder.ForgetTemplates();
    auto fresh = builder.BuildScene("1");
    ASSERT_NE(fresh.scene, nullptr);
    EXPECT_EQ(copy.scene->ObjectCount(), fresh.scene->ObjectCount());
    EXPECT_EQ(Dump(*copy.scene), Dump(*fresh.scene));
    EXPECT_EQ(Dump(*second.scene), Dump(*fresh.scene));
    EXPECT_EQ(Dump(*first.scene), Dump(*fresh.scene));
}

const char* const kTwoRoots = R"({"fillWindow": true, "objects": [
    {"name": "A", "components": [{"type": "test::Probe", "enabled": false,
        "fields": {"target": "B/Child", "anchor": "B", "label": "a",
                   "rows": [{"hits": ["A", "B/Child"]}]}}]},
    {"name": "B", "active": false, "tag": "Pickup",
     "children": [{"name": "Child", "template": "lid"}]}]})";
const char* const kLid =
    R"({"name": "Lid", "components": [{"type": "test::Probe", "fields": {"target": "/A"}}]})";

class ScenePrototypeFileTest : public testing::Test {
  protected:
    ScenePrototypeFileTest() {
        world.log().SetCapture(true);
        world.scenes().SetAssets(assets.files());
        assets.Template("lid", kLid);
        assets.Scene("two", kTwoRoots);
    }
    engine::SceneBuilder& builder() { return world.scenes().builder(); }

    SceneAssets assets;
    engine::World world{TestRegistry()};
};

TEST_F(ScenePrototypeFileTest, CopiesPointIntoThemselvesAcrossRoots) {
    auto first = builder().BuildScene("two");
    ASSERT_NE(first.scene, nullptr) << first.errors.front().Format();
    for (int i = 0; i < 3; ++i) {
        auto copy = builder().BuildScene("two");
        ASSERT_NE(copy.scene, nullptr);
        const Scene& s = *copy.scene;
        EXPECT_TRUE(s.fillsWindow());
        EXPECT_EQ(s.name(), "two");
        ASSERT_EQ(s.roots().size(), 2u);
        engine::GameObject& a = *s.roots()[0];
        engine::GameObject& b = *s.roots()[1];
        engine::GameObject* child = b.Find("Child");
        ASSERT_NE(child, nullptr);
        EXPECT_FALSE(b.activeSelf());
        EXPECT_EQ(b.tag(), "Pickup");
        const Probe& p = *a.GetComponent<Probe>();
        EXPECT_FALSE(p.enabled());
        EXPECT_EQ(p.label, "a");
        EXPECT_EQ(p.target.Get(), child);
        EXPECT_EQ(p.anchor.Get(), &b.transform());
        ASSERT_EQ(p.rows.size(), 1u);
        ASSERT_EQ(p.rows[0].hits.size(), 2u);
        EXPECT_EQ(p.rows[0].hits[0].Get(), &a);
        EXPECT_EQ(p.rows[0].hits[1].Get(), child);
        // The template's reference to the scene, resolved into this scene.
        EXPECT_EQ(child->GetComponent<Probe>()->target.Get(), &a);
        EXPECT_EQ(Dump(s), Dump(*first.scene));
    }
}

// What the second build gives after the file changed between the builds.
struct FileChange {
    const char* name;
    const char* secondText;  // null: the file is removed
    const char* label;       // the root's label then; null: the build fails
};

class SceneFileChangeTest : public ScenePrototypeFileTest,
                            public testing::WithParamInterface<FileChange> {};

TEST_P(SceneFileChangeTest, SecondBuildReadsTheFileAsItIsNow) {
    const FileChange& c = GetParam();
    ASSERT_NE(builder().BuildScene("two").scene, nullptr);
    if (c.secondText)
        assets.Scene("two", c.secondText);
    else
        std::filesystem::remove(assets.root() / "scenes/two.json");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto again = builder().BuildScene("two");
        if (!c.label) {
            EXPECT_EQ(again.scene, nullptr);
            EXPECT_FALSE(again.errors.empty());
            continue;
        }
        ASSERT_NE(again.scene, nullptr) << again.errors.front().Format();
        ASSERT_FALSE(again.scene->roots().empty());
        EXPECT_EQ(again.scene->roots()[0]->GetComponent<Probe>()->label, c.label);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SceneFileChangeTest,
    testing::Values(FileChange{"Unchanged", kTwoRoots, "a"},
                    FileChange{"Edited",
                               R"({"objects": [{"name": "A", "components": [
                        {"type": "test::Probe", "fields": {"label": "edited"}}]}]})",
                               "edited"},
                    FileChange{"Broken", R"({"objects": [{"name": "A", "components": [)", nullptr},
                    FileChange{"UnknownField", R"({"objects": [{"name": "A", "components": [
                        {"type": "test::Probe", "fields": {"nope": 1}}]}]})",
                               nullptr},
                    FileChange{"Removed", nullptr, nullptr}),
    [](const testing::TestParamInfo<FileChange>& p) { return p.param.name; });

}  // namespace
}  // namespace scene_test
