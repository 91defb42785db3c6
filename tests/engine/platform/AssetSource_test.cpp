// Shipped files come through a replaceable source (the Android package): scenes and
// templates load from it, and a name that leaves the assets never reaches it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <mutex>

#include "engine/platform/AssetFiles.h"
#include "engine/platform/FileAssetSource.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

// Checks asset reading over two sources: an in-memory map that notes each name it is asked to
// read, and a folder on disk. The memory source is shared between a test and the AssetFiles built
// on it, so the test fills `files` first and looks at `asked` afterwards. The folder test calls
// its source directly, with no AssetFiles in front, and tells the refusals apart by their text.
class MemorySource : public AssetSource {
  public:
    std::map<std::string, std::string> files;
    // Mutable because Read is const yet has to note the name. Exists and Describe add nothing
    // here.
    mutable std::vector<std::string> asked;

    std::optional<std::string> Read(const std::string& relative, std::uintmax_t maxSize,
                                    std::string* error) const override {
        {
            std::lock_guard lock(mutex_);  // background loads read from a worker
            asked.push_back(relative);
        }
        // Looked up outside the lock, which covers `asked` alone, so `files` has to be complete
        // before a load starts.
        auto it = files.find(relative);
        // The limit is inclusive: a text of exactly maxSize bytes is returned. Missing and
        // oversized entries share one message.
        if (it == files.end() || it->second.size() > maxSize) {
            if (error) *error = "not in the package: " + relative;
            return std::nullopt;
        }
        return it->second;
    }
    bool Exists(const std::string& relative) const override { return files.count(relative) > 0; }
    std::string Describe(const std::string& relative) const override {
        return "package:" + relative;
    }

  private:
    mutable std::mutex mutex_;
};

TEST(AssetSourceTest, ScenesAndTemplatesLoadFromAnotherSource) {
    auto source = std::make_shared<MemorySource>();
    // The loader adds the folder and extension: "packed" is read as scenes/packed.json and the
    // template "box" as templates/box.json.
    source->files["scenes/packed.json"] =
        R"({"objects": [{"name": "Root", "children": [{"name": "Box", "template": "box"}]}]})";
    source->files["templates/box.json"] = R"({"name": "Box", "tag": "Player"})";
    testing_support::TestWorld world;
    world->scenes().SetAssets(AssetFiles(source));

    ASSERT_TRUE(world->scenes().LoadNow("packed"));
    // Only the template carries the tag, so finding it shows that the box came through the source
    // too.
    EXPECT_NE(world->FindWithTag("Player"), nullptr);
    EXPECT_TRUE(world->scenes().assets().root().empty());

    // Errors name the file as the source does.
    EXPECT_FALSE(world->scenes().LoadNow("missing"));
    EXPECT_TRUE(world.log().Contains("not in the package: scenes/missing.json"));
}

TEST(AssetSourceTest, NamesLeavingTheAssetsNeverReachTheSource) {
    auto source = std::make_shared<MemorySource>();
    source->files["a.json"] = "{}";
    AssetFiles files(source);
    // The second name goes down one folder and up two, which ends one level above the assets.
    for (const char* bad : {"../a.json", "scenes/../../a.json", "/etc/passwd", ""}) {
        std::string error;
        EXPECT_FALSE(files.ReadText(bad, &error)) << bad;
        EXPECT_NE(error.find("outside the assets"), std::string::npos) << error;
        EXPECT_FALSE(files.Exists(bad));
    }
    // Checked before the good read below, which adds an entry of its own.
    EXPECT_TRUE(source->asked.empty());
    EXPECT_EQ(files.ReadText("a.json", nullptr), std::optional<std::string>("{}"));
    EXPECT_EQ(files.Describe("a.json"), "package:a.json");
}

TEST(AssetSourceTest, TheFolderSourceRefusesOversizedAndMissingFiles) {
    testing_support::TempAssets assets;
    assets.Write("big.json", std::string(100, 'x'));
    FileAssetSource folder(assets.root());
    std::string error;
    // One byte over the limit is refused; the same file with a limit of exactly 100 is read below.
    EXPECT_FALSE(folder.Read("big.json", 99, &error));
    EXPECT_NE(error.find("too large"), std::string::npos);
    EXPECT_NE(error.find("(100 bytes; the limit is 99 bytes)"), std::string::npos) << error;
    EXPECT_EQ(folder.Read("big.json", 100, &error)->size(), 100u);
    EXPECT_FALSE(folder.Read("none.json", 100, &error));
    EXPECT_NE(error.find("no such file"), std::string::npos);
    // A folder is not a file.
    EXPECT_FALSE(folder.Exists("scenes"));
    EXPECT_FALSE(folder.Read("scenes", 100, &error));
    EXPECT_EQ(error, "not a regular file: " + (assets.root() / "scenes").string());
    // Nor is a pipe, which is refused without being opened (that would block).
    ASSERT_EQ(::mkfifo((assets.root() / "pipe.json").c_str(), 0600), 0);
    EXPECT_FALSE(folder.Read("pipe.json", 100, &error));
    EXPECT_EQ(error, "not a regular file: " + (assets.root() / "pipe.json").string());
}

TEST(AssetSourceTest, TheLimitIsNamedInMebibytes) {
    // The limit is 64 * 1048576 = 67108864 bytes, just under the 70000000 asked for. A whole
    // number of mebibytes is written as MiB, while the limit of 99 above is written in bytes.
    EXPECT_EQ(AssetSource::TooLarge("scenes/big.json", 70000000, AssetFiles::kMaxFileSize),
              "file too large: scenes/big.json (70000000 bytes; the limit is 64 MiB)");
}

}  // namespace
}  // namespace engine
