// The one way the game reads its shipped files (scenes, templates, sound recipes, images),
// so a port can read them from its package instead of the file system: the bytes come from
// an AssetSource, a folder by default.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/AssetSource.h"

namespace engine {

class AssetFiles {
  public:
    // The folder holding scenes/ and templates/: $HOMEDAY_ASSETS, else the build's own.
    static std::filesystem::path DefaultRoot();

    explicit AssetFiles(std::filesystem::path root = DefaultRoot());
    // Files from another source (the Android package); root() is then empty.
    explicit AssetFiles(std::shared_ptr<const AssetSource> source);
    // The folder of a file-system source.
    const std::filesystem::path& root() const { return root_; }

    // `relative` must stay inside the root: ".." parts and absolute paths are refused, so
    // a name from a scene file can never reach other files.
    std::optional<std::string> ReadText(const std::string& relative, std::string* error) const;
    bool Exists(const std::string& relative) const;
    std::string Describe(const std::string& relative) const { return source_->Describe(relative); }

    // Largest file read: scenes of tens of thousands of objects stay well below it.
    static constexpr std::uintmax_t kMaxFileSize = 64u << 20;

  private:
    std::filesystem::path root_;
    // Shared: copies of AssetFiles (the scene manager's, the renderer's) read the same source.
    std::shared_ptr<const AssetSource> source_;
};

}  // namespace engine
