// The example scenes newcomers run, one per feature: each must build with the game's own
// classes, come alive without an error, and every stored button call must reach an
// operation that exists.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/AssetFiles.h"
#include "engine/reflect/ClassInfo.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "mission/ObjectiveManager.h"
#include "tests/support/TestWorld.h"

namespace scene_test {
namespace {

namespace fs = std::filesystem;

// Runs while tests are registered, before any test body, since its result feeds
// INSTANTIATE_TEST_SUITE_P. The error_code overload turns a directory that cannot be opened into
// an empty list instead of an exception; TheFeatureExamplesExist then fails because its three
// names are absent.
std::vector<std::string> ExampleFiles() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry :
         fs::directory_iterator(engine::AssetFiles::DefaultRoot() / "examples", ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order; sorting keeps the test order the same on every
    // machine.
    std::sort(names.begin(), names.end());
    return names;
}

// Depth first, with each object visited before its own children.
void ForEachObject(engine::GameObject& go, const std::function<void(engine::GameObject&)>& fn) {
    fn(go);
    for (const auto& child : go.children())
        ForEachObject(*child, fn);
}

// A superset match lets new examples be added freely while these three stay mandatory.
TEST(ExampleScenes, TheFeatureExamplesExist) {
    EXPECT_THAT(ExampleFiles(),
                testing::IsSupersetOf(
                    {"example_button.json", "example_references.json", "example_templates.json"}));
}

class ExampleScene : public testing::TestWithParam<std::string> {};

TEST_P(ExampleScene, BuildsAndRunsWithoutErrors) {
    testing_support::TestWorld tw;
    engine::SceneBuilder& builder = tw->scenes().builder();
    const std::string file = "examples/" + GetParam();
    std::vector<engine::LoadError> errors;
    auto doc = builder.ReadJson(file, errors);
    // Non-fatal failures list every load error before the ASSERT below ends the test.
    for (const auto& e : errors)
        ADD_FAILURE() << e.Format();
    ASSERT_TRUE(doc.has_value());
    // The scene is named after the file's stem: "example_button.json" builds "example_button".
    auto result = builder.BuildSceneFrom(fs::path(GetParam()).stem().string(), *doc, file);
    for (const auto& e : result.errors)
        ADD_FAILURE() << e.Format();
    ASSERT_NE(result.scene, nullptr);
    // Counted before the move below, which gives result.scene away.
    EXPECT_GT(result.scene->ObjectCount(), 0u);
    tw->AdoptScene(std::move(result.scene));
    tw.Frames(3);

    // Buttons are gathered before the first press, so an operation that changes the tree cannot
    // disturb the walk over it.
    std::vector<engine::Button*> buttons;
    for (const auto& root : tw->activeScene().roots())
        ForEachObject(*root, [&](engine::GameObject& go) {
            for (auto* b : go.GetComponents<engine::Button>())
                buttons.push_back(b);
        });
    for (engine::Button* button : buttons) {
        const std::string where = button->gameObject().Path();
        for (const auto& call : button->onClick) {
            // Fatal, because the target is dereferenced just below.
            ASSERT_TRUE(call.target) << where;
            bool found = false;
            // Any component on the target may provide the operation; one without class info is
            // skipped.
            for (const auto& c : call.target->components())
                found = found || (c->classInfo() && c->classInfo()->FindOp(call.function));
            EXPECT_TRUE(found) << where << ": no operation '" << call.function << "' on '"
                               << call.target->Path() << "'";
        }
        button->Press();
    }
    tw.Frames(1);
    // By now the log holds the frames, the presses and one frame after them, so an operation that
    // only logs its error still fails the test.
    for (const auto& line : tw.log().Lines())
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

INSTANTIATE_TEST_SUITE_P(Assets, ExampleScene, testing::ValuesIn(ExampleFiles()),
                         [](const auto& param) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "my-scene.json" becomes my_scene. Names must also be
                             // unique: a second file "my_scene.json" would clash with it.
                             std::string name = fs::path(param.param).stem().string();
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char ch) { return !std::isalnum(ch); }, '_');
                             return name;
                         });

// What the templates example shows: one template, two independent instances.
TEST(ExampleScenes, TemplatesExampleGivesEachBoardItsOwnButtonTarget) {
    testing_support::TestWorld tw;
    std::vector<engine::LoadError> errors;
    auto doc = tw->scenes().builder().ReadJson("examples/example_templates.json", errors);
    ASSERT_TRUE(doc.has_value());
    // The scene is inspected as built, without being adopted or run, so no frame or press has
    // changed the counts below.
    auto result = tw->scenes().builder().BuildSceneFrom("example_templates", *doc,
                                                        "examples/example_templates.json");
    ASSERT_NE(result.scene, nullptr);
    for (const std::string board : {"MorningBoard", "EveningBoard"}) {
        engine::GameObject* root = result.scene->FindPath(board);
        ASSERT_NE(root, nullptr) << board;
        auto* button = root->Find("CountButton")->GetComponent<engine::Button>();
        ASSERT_EQ(button->onClick.size(), 1u);
        // Compares object identity: a target shared by both instances would fail for at least one
        // board.
        EXPECT_EQ(button->onClick[0].target.Get(), root) << board;
    }
    auto* evening =
        result.scene->FindPath("EveningBoard")->GetComponent<mission::ObjectiveManager>();
    auto* morning =
        result.scene->FindPath("MorningBoard")->GetComponent<mission::ObjectiveManager>();
    // The counts differ on purpose: a list shared between the instances would give the same number
    // twice.
    EXPECT_EQ(evening->getObjectivesCount(), 2);
    EXPECT_EQ(morning->getObjectivesCount(), 1);
}

}  // namespace
}  // namespace scene_test
