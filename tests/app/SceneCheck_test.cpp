#include "app/runner/SceneCheck.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/TempAssets.h"

namespace {

class SceneCheckTest : public ::testing::Test {
  protected:
    void Write(const std::string& relative, const std::string& text) {
        assets_.Write(relative, text);
    }
    int Check(std::string& out) {
        std::ostringstream s;
        int errors = runner::SceneCheck::Run({assets_.root().string()}, s);
        out = s.str();
        return errors;
    }
    testing_support::TempAssets assets_;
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
