// A level that cannot be played to its end is caught by `homeday check`: a root holding a
// level manager needs a checkpoint chain, unless a component that reports tasks by other
// means (such as a quiz) stands in for it, which is only warned about.
#include "app/runner/LevelChainCheck.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/runner/Game.h"
#include "app/runner/SceneCheck.h"
#include "engine/core/Behaviour.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestWorld.h"

namespace runner {
namespace {

// Stands for a mini-game that reports the level's tasks itself.
class QuizProbe : public engine::Behaviour {
  public:
    static void Describe(engine::ClassBuilder<QuizProbe>& c) {
        c.trait(LevelChainCheck::kReportsTasks);
    }
};

const engine::Registry& Classes() {
    static const engine::Registry registry = [] {
        engine::Registry r;
        Game::RegisterClasses(r);
        r.Add<QuizProbe>("test::Quiz");
        return r;
    }();
    return registry;
}

constexpr const char* kManager = R"({"name": "LevelManager",
    "components": [{"type": "mission::LevelManager"}]})";
constexpr const char* kCheckpoint = R"({"name": "CP1", "active": false,
    "components": [{"type": "mission::CheckPointSystem"}]})";
constexpr const char* kQuiz = R"({"name": "Quiz", "components": [{"type": "test::Quiz"}]})";

struct Case {
    const char* name;
    std::string levelChildren;  // the children of the level root
    int errors;
    int warnings;
};

class LevelChainCheckTest : public ::testing::TestWithParam<Case> {};

TEST_P(LevelChainCheckTest, FindsLevelsThatCannotBeFinished) {
    const Case& c = GetParam();
    testing_support::TestWorld world(Classes());
    world.LoadSceneJson("levels", R"({"objects": [
        {"name": "House", "children": [{"name": "Room"}]},
        {"name": "Level1", "active": false, "children": [)" +
                                      c.levelChildren + "]}]}");
    const auto findings = LevelChainCheck::Check(world->activeScene(), Classes(), "levels.json");
    int errors = 0, warnings = 0;
    for (const auto& f : findings) {
        (f.error ? errors : warnings) += 1;
        EXPECT_EQ(f.message.rfind("levels.json: level 'Level1'", 0), 0u) << f.message;
    }
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(warnings, c.warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelChainCheckTest,
    ::testing::Values(
        Case{"ManagerWithoutChain", kManager, 1, 0},
        // The chain is usually authored inactive, under its own parent.
        Case{"InactiveChain",
             std::string(kManager) + R"(, {"name": "Checkpoints", "children": [)" + kCheckpoint +
                 "]}",
             0, 0},
        Case{"TasksReportedByAQuiz", std::string(kManager) + ", " + kQuiz, 0, 1},
        Case{"QuizAndChain", std::string(kManager) + ", " + kQuiz + ", " + kCheckpoint, 0, 0},
        // Not a level: nothing to finish.
        Case{"ChainWithoutManager", kCheckpoint, 0, 0},
        Case{"ManagerDeepInside",
             std::string(R"({"name": "Logic", "active": false, "children": [)") + kManager + "]}",
             1, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(LevelChainCheckFileTest, ALevelWithoutAChainFailsTheCheckOfItsFile) {
    testing_support::TempAssets assets;
    assets.Write("scenes/broken.json", R"({"objects": [{"name": "Level9", "children": [
        {"name": "LevelManager", "components": [{"type": "mission::LevelManager"}]}]}]})");
    std::ostringstream out;
    EXPECT_EQ(SceneCheck::Run({assets.root().string()}, out), 1) << out.str();
    EXPECT_NE(out.str().find("level 'Level9' (mission::LevelManager on 'Level9/LevelManager') "
                             "has no checkpoint chain"),
              std::string::npos)
        << out.str();
}

}  // namespace
}  // namespace runner
