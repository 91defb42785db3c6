/*
 * Reads shipped files by relative name through a shared source. ReadText and Exists both put the
 * name through SafeRelative before the source sees it, so a refused name costs no file access.
 */
#include "engine/platform/AssetFiles.h"

#include <cstdlib>

#include "engine/platform/FileAssetSource.h"

#ifndef HOMEDAY_ASSET_DIR
#define HOMEDAY_ASSET_DIR "assets"
#endif

namespace engine {

std::filesystem::path AssetFiles::DefaultRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("HOMEDAY_ASSETS"); env && *env) return env;
    return HOMEDAY_ASSET_DIR;
}

// root_ is declared before source_, so it is already filled when the file source is built from it.
AssetFiles::AssetFiles(std::filesystem::path root)
    : root_(std::move(root)), source_(std::make_shared<FileAssetSource>(root_)) {}

AssetFiles::AssetFiles(std::shared_ptr<const AssetSource> source) : source_(std::move(source)) {
    if (!source_) source_ = std::make_shared<FileAssetSource>(DefaultRoot());
}

namespace {
bool SafeRelative(const std::string& relative) {
    std::filesystem::path p(relative);
    // On Windows a name like C:x is not absolute, yet it has a root name and would leave the root.
    if (relative.empty() || p.is_absolute() || p.has_root_name()) return false;
    // Whole parts are compared: a/../b is refused, a..b passes.
    for (const auto& part : p)
        if (part == "..") return false;
    return relative.find('\0') == std::string::npos;
}
}  // namespace

std::optional<std::string> AssetFiles::ReadText(const std::string& relative,
                                                std::string* error) const {
    if (!SafeRelative(relative)) {
        if (error) *error = "refused file name \"" + relative + "\" (outside the assets)";
        return std::nullopt;
    }
    return source_->Read(relative, kMaxFileSize, error);
}

bool AssetFiles::Exists(const std::string& relative) const {
    return SafeRelative(relative) && source_->Exists(relative);
}

}  // namespace engine
