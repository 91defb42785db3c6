/*
 * Creates a scratch assets folder on construction, fills it through Write and deletes it on
 * destruction.
 */
#include "tests/support/TempAssets.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

namespace testing_support {

TempAssets::TempAssets() {
    static std::atomic<int> next{0};
    // The process id separates programs running at once, the counter the folders of one process.
    root_ = std::filesystem::temp_directory_path() /
            ("homeday_assets_" + std::to_string(getpid()) + "_" + std::to_string(next++));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "scenes");
    std::filesystem::create_directories(root_ / "templates");
}

TempAssets::~TempAssets() {
    std::error_code ec;
    // With an error code the removal reports failure without a filesystem exception, which must
    // not leave a destructor.
    std::filesystem::remove_all(root_, ec);
}

void TempAssets::Scene(const std::string& name, const std::string& json) const {
    Write("scenes/" + name + ".json", json);
}

void TempAssets::Template(const std::string& name, const std::string& json) const {
    Write("templates/" + name + ".json", json);
}

void TempAssets::Write(const std::string& relative, const std::string& text) const {
    std::ofstream(root_ / relative, std::ios::binary) << text;
}

}  // namespace testing_support
