#include "engine/platform/FileAssetSource.h"

#include <fstream>
#include <sstream>

namespace engine {

std::optional<std::string> FileAssetSource::Read(const std::string& relative,
                                                 std::uintmax_t maxSize, std::string* error) const {
    std::filesystem::path full = root_ / relative;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) {
        if (error) *error = "no such file: " + full.string();
        return std::nullopt;
    }
    auto size = std::filesystem::file_size(full, ec);
    if (ec || size > maxSize) {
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

bool FileAssetSource::Exists(const std::string& relative) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(root_ / relative, ec);
}

}  // namespace engine
