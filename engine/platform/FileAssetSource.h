// Shipped files read from a folder of the file system (the desktop, tests and tools).
#pragma once

#include <filesystem>

#include "engine/platform/AssetSource.h"

namespace engine {

class FileAssetSource : public AssetSource {
  public:
    explicit FileAssetSource(std::filesystem::path root) : root_(std::move(root)) {}
    const std::filesystem::path& root() const { return root_; }

    std::optional<std::string> Read(const std::string& relative, std::uintmax_t maxSize,
                                    std::string* error) const override;
    bool Exists(const std::string& relative) const override;
    std::string Describe(const std::string& relative) const override {
        return (root_ / relative).string();
    }

  private:
    std::filesystem::path root_;
};

}  // namespace engine
