// A private assets folder (scenes/ and templates/ under a fresh temporary directory,
// removed afterwards) for tests, benchmarks and fuzz targets. Header-only, so that
// programs outside the test harness use it without linking GoogleTest.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/AssetFiles.h"

namespace testing_support {

class TempAssets {
  public:
    TempAssets() {
        static std::atomic<int> next{0};
        root_ = std::filesystem::temp_directory_path() /
                ("homeday_assets_" + std::to_string(::getpid()) + "_" + std::to_string(next++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(root_ / "templates");
    }
    ~TempAssets() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::filesystem::path& root() const { return root_; }
    engine::AssetFiles files() const { return engine::AssetFiles(root_); }

    // `relative` to the root; folders are made as needed.
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::path path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void Scene(const std::string& name, const std::string& json) const {
        Write("scenes/" + name + ".json", json);
    }
    void Template(const std::string& name, const std::string& json) const {
        Write("templates/" + name + ".json", json);
    }

  private:
    std::filesystem::path root_;
};

}  // namespace testing_support
