/*
 * Writes a recording piece by piece through a C stream: Open, then any number of Append calls,
 * then Close. The path is kept after a failure so that messages can name the file. The three calls
 * write to `error` without testing it, so it must not be null.
 */
#include "app/player/RecordingFile.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include "engine/store/KeyValueStore.h"

namespace player {

// The name is 29 characters long and fits the buffer. It is exact to the second, so two calls
// within one second give the same path, and Open would replace the first file.
std::filesystem::path RecordingFile::TimestampedPath() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "recording-%Y%m%d-%H%M%S.txt", &local);
    return engine::KeyValueStore::DefaultPath().parent_path() / "recordings" / name;
}

bool RecordingFile::Open(const std::filesystem::path& path, std::string* error) {
    // An earlier recording is closed before the new path is taken.
    file_.reset();
    path_ = path;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        *error = "cannot make the folder " + path.parent_path().string() + ": " + ec.message();
        return false;
    }
    file_.reset(std::fopen(path.c_str(), "wb"));
    if (!file_) {
        *error = "cannot write " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool RecordingFile::Append(const std::string& text, std::string* error) {
    if (!file_) {
        *error = path_.string() + " is not open";
        return false;
    }
    // The flush hands the bytes to the system on each call, so they survive a crash of this
    // process. It also brings out a write error that buffering would delay.
    if (std::fwrite(text.data(), 1, text.size(), file_.get()) != text.size() ||
        std::fflush(file_.get()) != 0) {
        *error = "cannot write " + path_.string() + ": " + std::strerror(errno);
        file_.reset();
        return false;
    }
    return true;
}

bool RecordingFile::Close(std::string* error) {
    if (!file_) return true;
    // fclose ends the stream even when it fails, so ownership is given up first; otherwise the
    // Closer would close it a second time.
    std::FILE* f = file_.release();
    if (std::fclose(f) != 0) {
        *error = "cannot write " + path_.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace player
