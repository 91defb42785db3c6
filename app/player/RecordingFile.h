// The file a recording goes to, written as the run goes on, so that a crash keeps what
// was played. Every write is checked: a recording that cannot be written says so.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace player {

class RecordingFile {
  public:
    // A new file under the user's data directory, named by the local time:
    // recordings/recording-YYYYMMDD-HHMMSS.txt.
    static std::filesystem::path TimestampedPath();

    // Creates the file (and its folder), replacing one there; false with `error` set.
    bool Open(const std::filesystem::path& path, std::string* error);
    // Writes and flushes; false with `error` set, and the file is closed.
    bool Append(const std::string& text, std::string* error);
    // False with `error` set when the last bytes could not be written.
    bool Close(std::string* error);
    bool open() const { return file_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }

  private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::filesystem::path path_;
};

}  // namespace player
