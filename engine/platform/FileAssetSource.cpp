/*
 * Joins a relative name to one root folder and reads the file there whole, as raw bytes. A refusal
 * comes back as an empty optional, with a text in error when the caller passes one.
 */
#include "engine/platform/FileAssetSource.h"

#include <fstream>
#include <sstream>

namespace engine {

std::optional<std::string> FileAssetSource::Read(const std::string& relative,
                                                 std::uintmax_t maxSize, std::string* error) const {
    std::filesystem::path full = root_ / relative;
    std::error_code ec;
    const auto status = std::filesystem::status(full, ec);
    if (!std::filesystem::is_regular_file(status)) {
        // A folder or a pipe where a file should be is its own fault (and a pipe would
        // block the reader).
        if (error)
            *error = (std::filesystem::exists(status) ? "not a regular file: " : "no such file: ") +
                     full.string();
        return std::nullopt;
    }
    auto size = std::filesystem::file_size(full, ec);
    if (ec) {
        if (error) *error = "cannot read " + full.string() + ": " + ec.message();
        return std::nullopt;
    }
    // Compared before the file is opened, so an oversized one is never loaded; exactly maxSize
    // still passes.
    if (size > maxSize) {
        if (error) *error = TooLarge(full.string(), size, maxSize);
        return std::nullopt;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + full.string();
        return std::nullopt;
    }
    std::ostringstream out;
    // Nothing to copy sets failbit on out, yet str() still works, so an empty file gives an empty
    // string, not a failure.
    out << in.rdbuf();
    return out.str();
}

bool FileAssetSource::Exists(const std::string& relative) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(root_ / relative, ec);
}

}  // namespace engine
