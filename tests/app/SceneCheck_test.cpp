#include "app/runner/SceneCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class SceneCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ =
            fs::temp_directory_path() /
            ("homeday-check-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "scenes");
        fs::create_directories(root_ / "templates");
    }
    void TearDown() override { fs::remove_all(root_); }
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(root_ / relative) << text;
    }
    int Check(std::string& out) {
        std::ostringstream s;
        int errors = runner::SceneCheck::Run({root_.string()}, s);
        out = s.str();
        return errors;
    }
    fs::path root_;
};

TEST_F(SceneCheckTest, ReportsEveryErrorWithFileObjectAndField) {
    Write("scenes/a.json", R"({"objects": [{"name": "A", "components": [
        {"type": "mission::ObjectiveManager", "fields": {"objectives": 3}},
        {"type": "no::Such"}]}]})");
    Write("scenes/b.json", R"({"objects": [{"name": "B", "name": "C"}]})");
    std::string out;
    EXPECT_EQ(Check(out), 3) << out;
    EXPECT_NE(out.find("scenes/a.json: object 'A', field 'mission::ObjectiveManager.objectives'"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("unknown component type \"no::Such\""), std::string::npos) << out;
    EXPECT_NE(out.find("b.json:1:"), std::string::npos) << out;  // the duplicate key, by line
    EXPECT_NE(out.find("2 file(s) checked, 3 error(s)"), std::string::npos) << out;
}

TEST_F(SceneCheckTest, ATemplateOnItsOwnLeavesItsSceneReferencesUnchecked) {
    Write("templates/t.json",
          R"({"name": "T", "components": [{"type": "engine::HudNavigationSystem",
        "fields": {"PlayerController": "/Level/Player", "PlayerCamera": "Missing"}}]})");
    std::string out;
    // The '/' reference needs a scene; the relative one must resolve inside the template.
    EXPECT_EQ(Check(out), 1) << out;
    EXPECT_NE(out.find("no object at path 'Missing'"), std::string::npos) << out;
}

TEST_F(SceneCheckTest, FilesThatAreNeitherSceneNorTemplateAreErrors) {
    Write("scenes/list.json", "[1, 2]");
    std::string out;
    EXPECT_EQ(Check(out), 1) << out;
    EXPECT_NE(out.find("neither a scene"), std::string::npos) << out;
}

}  // namespace
