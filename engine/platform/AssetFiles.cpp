#include "engine/platform/AssetFiles.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#ifndef HOMEDAY_ASSET_DIR
#define HOMEDAY_ASSET_DIR "assets"
#endif

namespace engine {

std::filesystem::path AssetFiles::DefaultRoot() {
    if (const char* env = std::getenv("HOMEDAY_ASSETS"); env && *env) return env;
    return HOMEDAY_ASSET_DIR;
}

namespace {
bool SafeRelative(const std::string& relative) {
    std::filesystem::path p(relative);
    if (relative.empty() || p.is_absolute() || p.has_root_name()) return false;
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
    std::filesystem::path full = root_ / relative;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) {
        if (error) *error = "no such file: " + full.string();
        return std::nullopt;
    }
    auto size = std::filesystem::file_size(full, ec);
    if (ec || size > kMaxFileSize) {
        if (error) *error = "file too large or unreadable: " + full.string();
        return std::nullopt;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + full.string();
        return std::nullopt;
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool AssetFiles::Exists(const std::string& relative) const {
    std::error_code ec;
    return SafeRelative(relative) && std::filesystem::is_regular_file(root_ / relative, ec);
}

}  // namespace engine
