// A private assets folder for one test (scenes/ and templates/ under a fresh temporary
// directory, removed afterwards).
#pragma once

#include <filesystem>
#include <string>

#include "engine/platform/AssetFiles.h"

namespace testing_support {

class TempAssets {
  public:
    TempAssets();
    ~TempAssets();
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    engine::AssetFiles files() const { return engine::AssetFiles(root_); }
    void Scene(const std::string& name, const std::string& json) const;
    void Template(const std::string& name, const std::string& json) const;

  private:
    void Write(const std::string& relative, const std::string& text) const;
    std::filesystem::path root_;
};

}  // namespace testing_support
