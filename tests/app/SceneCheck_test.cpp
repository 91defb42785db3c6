/*
 * Builds small asset trees in a temporary folder, runs runner::SceneCheck::Run over them and
 * compares the returned error count and the printed report with the faults planted. Files are
 * written first, then Check walks the whole root; tests about a single path call Run directly
 * instead. The count covers errors only: warnings appear in the report but leave the result
 * unchanged. Counts are compared exactly, so an extra file or a second fault in a fixture changes
 * the expected number.
 */
#include "app/runner/SceneCheck.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "engine/platform/AssetFiles.h"

#include "tests/support/TempAssets.h"

namespace {

// GoogleTest constructs a new fixture for each test, so every test starts with its own assets_ and
// files from one cannot add to the counts of another.
class SceneCheckTest : public ::testing::Test {
  protected:
    void Write(const std::string& relative, const std::string& text) {
        assets_.Write(relative, text);
    }
    // Replaces out on each call, so a test that checks twice sees only the latest report.
    int Check(std::string& out) {
        std::ostringstream s;
        int errors = runner::SceneCheck::Run({assets_.root().string()}, s);
        out = s.str();
        return errors;
    }
    testing_support::TempAssets assets_;
};

// Two errors come from a.json, a number where a list of objectives belongs and an unknown
// component type, and the third from b.json. Finding all three shows that neither a bad component
// nor a bad file ends the check early.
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

TEST_F(SceneCheckTest, QuestionListsAreReadAsTheQuizReadsThem) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data-set>";
    Write("quiz/good.xml", head +
                               "<record><Question>Q</Question><Answers><Answer correct=\"true\">"
                               "A</Answer></Answers></record></data-set>");
    Write("quiz/broken.xml", head + "<record><Bonus>1.5</Bonus></record></data-set>");
    // Record 1 has a question without answers and record 2 an answer without a question. Both must
    // be named, so reading goes on after the first unusable record.
    Write("quiz/unusable.xml", head +
                                   "<record><Question>Q</Question></record><record><Answers>"
                                   "<Answer correct=\"true\">A</Answer></Answers></record>"
                                   "</data-set>");
    Write("quiz/video.xml", head +
                                "<record><Question>Q</Question><Video>v</Video><Answers>"
                                "<Answer correct=\"true\">A</Answer></Answers></record>"
                                "</data-set>");
    // 4u << 20 is 4194304 bytes, exactly 4 MiB, so the added byte makes this the smallest file
    // over the limit. The report quotes the resulting 4194305.
    Write("quiz/huge.xml", std::string((4u << 20) + 1, ' '));
    Write("quiz/notes.txt", "not checked");
    std::string out;
    EXPECT_EQ(Check(out), 4) << out;
    EXPECT_NE(out.find("broken.xml: record 1: <Bonus> is not a whole number"), std::string::npos)
        << out;
    EXPECT_NE(out.find("unusable.xml: record 1: a question needs"), std::string::npos) << out;
    EXPECT_NE(out.find("unusable.xml: record 2: a question needs"), std::string::npos) << out;
    EXPECT_NE(out.find("warning: " + assets_.root().string() + "/quiz/video.xml: You have"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("huge.xml (4194305 bytes; the limit is 4 MiB)"), std::string::npos) << out;
    EXPECT_NE(out.find("5 file(s) checked, 4 error(s)"), std::string::npos) << out;
}

// The one error expected is for "Missing"; a count of two would mean that the reference beginning
// with '/' had been looked up as well.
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
    // A top-level array is valid JSON, so the error comes from the shape of the document and not
    // from the parser.
    Write("scenes/list.json", "[1, 2]");
    std::string out;
    EXPECT_EQ(Check(out), 1) << out;
    EXPECT_NE(out.find("neither a scene"), std::string::npos) << out;
}

TEST_F(SceneCheckTest, ClipFilesAreReadAsTheAnimationComponentReadsThem) {
    // The good clip animates "scale" and the bad one "size", which the reader does not accept. The
    // good file must be absent from the report altogether, not merely free of errors.
    Write("clips/pop.json", R"({"length": 0.5, "tracks": [{"path": "", "property": "scale",
        "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.5, "value": [2, 2, 1]}]}]})");
    Write("clips/bad.json", R"({"length": 0.5, "tracks": [{"path": "", "property": "size",
        "keys": [{"time": 0, "value": [1, 1, 1]}]}]})");
    std::string out;
    EXPECT_EQ(Check(out), 1) << out;
    EXPECT_NE(out.find("bad.json"), std::string::npos) << out;
    EXPECT_EQ(out.find("pop.json"), std::string::npos) << out;
}

TEST_F(SceneCheckTest, LinksAndFoldersThatCannotBeReadAreErrorsAndTheRestIsChecked) {
    namespace fs = std::filesystem;
    const fs::path root = assets_.root();
    Write("scenes/ok.json", R"({"objects": [{"name": "A"}]})");
    // A relative link target is resolved from the folder of the link, so these two names in
    // scenes/ point at each other. Creating a link does not need its target to exist, which is why
    // the first can be made before the second.
    fs::create_symlink("loop_b.json", root / "scenes/loop_a.json");
    fs::create_symlink("loop_a.json", root / "scenes/loop_b.json");
    fs::create_symlink("gone", root / "scenes/dangling");
    fs::create_directories(root / "locked");
    Write("locked/hidden.json", "{}");
    // Permissions are dropped only after hidden.json is written, as the file could not be created
    // in the folder afterwards.
    fs::permissions(root / "locked", fs::perms::none);
    // Without permission checks (root) the folder reads; the rest of the test still holds.
    const bool locked = ::access((root / "locked").c_str(), R_OK) != 0;
    std::string out;
    const int errors = Check(out);
    // Restored straight after the check, before anything is asserted, so that the temporary tree
    // can be deleted whatever the outcome.
    fs::permissions(root / "locked", fs::perms::owner_all);
    // Locked, the folder is an error; readable, its "{}" is neither scene nor template.
    EXPECT_EQ(errors, 4) << out;
    EXPECT_NE(out.find("scenes/loop_a.json: symlink loop"), std::string::npos) << out;
    EXPECT_NE(out.find("scenes/loop_b.json: symlink loop"), std::string::npos) << out;
    EXPECT_NE(out.find("scenes/dangling: dangling link (to gone)"), std::string::npos) << out;
    if (locked) {
        EXPECT_NE(out.find("locked: cannot read folder"), std::string::npos) << out;
    }
    // The summary line is still printed, so the unreadable entries did not cut the walk short.
    EXPECT_NE(out.find("file(s) checked"), std::string::npos) << out;
}

TEST_F(SceneCheckTest, APathThatIsNotARegularFileIsSaidSo) {
    namespace fs = std::filesystem;
    const fs::path pipe = assets_.root() / "scenes/pipe.json";
    // Opening a pipe to read normally blocks until something opens it for writing, and nothing
    // here does. The checker must therefore tell the file type without opening it, or this test
    // would hang.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string said;
    };
    // The same loop covers a path given directly that is a pipe and one that does not exist; each
    // counts as one error with its own wording.
    for (const Case& c :
         {Case{pipe.string(), pipe.string() + ": not a regular file"},
          Case{(assets_.root() / "none.json").string(), "no such file or folder"}}) {
        std::ostringstream s;
        EXPECT_EQ(runner::SceneCheck::Run({c.path}, s), 1);
        EXPECT_NE(s.str().find(c.said), std::string::npos) << s.str();
    }
    // Inside a folder the pipe is found, and named, but never opened.
    std::string out;
    EXPECT_EQ(Check(out), 1) << out;
    EXPECT_NE(out.find("pipe.json: not a regular file"), std::string::npos) << out;
}

TEST_F(SceneCheckTest, AFileOverTheGamesSizeLimitIsRefusedInTheGamesWords) {
    Write("scenes/big.json", "");
    const auto path = assets_.root() / "scenes/big.json";
    // Growing the empty file by resizing avoids writing the content out. The limit of 64 MiB is
    // 67108864 bytes, so one more gives the 67108865 in the message.
    std::filesystem::resize_file(path, engine::AssetFiles::kMaxFileSize + 1);
    std::string out;
    EXPECT_EQ(Check(out), 1) << out;
    EXPECT_NE(
        out.find("file too large: " + path.string() + " (67108865 bytes; the limit is 64 MiB)"),
        std::string::npos)
        << out;
}

// Nine templates, f0 to f8, have ten children each, and every child of f0 to f7 uses the next
// template. Fully built, the last level alone would hold 10^9 objects, so the build has to stop at
// the cap of 200000 while it is under way.
TEST_F(SceneCheckTest, TemplatesThatFanOutAreReportedAtTheObjectCap) {
    for (int i = 0; i <= 8; ++i) {
        std::string children;
        // For i = 0 and c = 0 this adds {"name": "C0", "template": "f1"}. For i = 8 the template
        // part is left out, which ends the chain.
        for (int c = 0; c < 10; ++c)
            children += std::string(c ? ", " : "") + R"({"name": "C)" + std::to_string(c) + "\"" +
                        (i < 8 ? R"(, "template": "f)" + std::to_string(i + 1) + "\"" : "") + "}";
        Write("templates/f" + std::to_string(i) + ".json",
              R"({"name": "F)" + std::to_string(i) + R"(", "children": [)" + children + "]}");
    }
    Write("scenes/fan.json", R"({"objects": [{"name": "I", "template": "f0"}]})");
    std::ostringstream s;
    // Only the scene's path is passed, so the templates are not checked as files of their own and
    // the fan-out is reported once.
    EXPECT_EQ(runner::SceneCheck::Run({(assets_.root() / "scenes/fan.json").string()}, s), 1);
    EXPECT_NE(
        s.str().find("more than 200000 objects in one build (templates f0 > f1 > f2 > f3 > f4)"),
        std::string::npos)
        << s.str();
}

TEST_F(SceneCheckTest, TheLookFileIsCheckedByTheReaderThePainterUses) {
    Write("ui/looks.json", R"({"looks": {"pause": {"shape": "round_button", "icon": "pause"}}})");
    std::string out;
    EXPECT_EQ(Check(out), 1) << out;
    EXPECT_NE(out.find("ui/looks.json: looks.pause.icon: no icon \"pause\" in icons"),
              std::string::npos)
        << out;
    // Replaces the file with the same look without its icon, which shows that the icon name was
    // the only fault.
    Write("ui/looks.json", R"({"looks": {"pause": {"shape": "round_button"}}})");
    EXPECT_EQ(Check(out), 0) << out;
}

}  // namespace

// Both files give no errors, since a surface with nothing to walk on is only a warning. The post
// offers just a top of 0.3 by 0.3, while the ground is 10 by 10 with its top at y = 0. The bare
// level is inactive and is still examined.
TEST_F(SceneCheckTest, WarnsOfANavigationMeshSurfaceWithNothingWalkableAndNotOfAGoodOne) {
    Write("scenes/bare.json", R"({"objects": [{"name": "Level", "active": false,
        "components": [{"type": "engine::NavMeshSurface"}],
        "children": [{"name": "Post", "components": [{"type": "engine::BoxCollider",
            "fields": {"size": [0.3, 2, 0.3]}}]}]}]})");
    Write("scenes/floor.json", R"({"objects": [{"name": "Level",
        "components": [{"type": "engine::NavMeshSurface"}],
        "children": [{"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"type": "engine::BoxCollider", "fields": {"size": [10, 1, 10]}}]}]}]})");
    std::string out;
    EXPECT_EQ(Check(out), 0) << out;
    EXPECT_NE(out.find("warning: " + (assets_.root() / "scenes/bare.json").string() +
                       ": Level: engine::NavMeshSurface: no walkable polygon"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("floor.json: Level"), std::string::npos) << out;
}
