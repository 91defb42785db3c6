// The one way the game reads its shipped files (scenes, templates, question lists), so a
// port can read them from its package instead of the file system.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class AssetFiles {
  public:
    // The folder holding scenes/ and templates/: $HOMEDAY_ASSETS, else the build's own.
    static std::filesystem::path DefaultRoot();

    explicit AssetFiles(std::filesystem::path root = DefaultRoot()) : root_(std::move(root)) {}
    const std::filesystem::path& root() const { return root_; }

    // `relative` must stay inside the root: ".." parts and absolute paths are refused, so
    // a name from a scene file can never reach other files.
    std::optional<std::string> ReadText(const std::string& relative, std::string* error) const;
    bool Exists(const std::string& relative) const;
    std::string Describe(const std::string& relative) const { return (root_ / relative).string(); }

    // Largest file read: scenes of tens of thousands of objects stay well below it.
    static constexpr std::uintmax_t kMaxFileSize = 64u << 20;

  private:
    std::filesystem::path root_;
};

}  // namespace engine
