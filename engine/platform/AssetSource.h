// Where AssetFiles gets the bytes of shipped files: the file system on the desktop, the
// app package on Android. Names reaching a source are already checked to stay inside.
// Background scene loads read from a worker thread, so Read must be safe to call from any
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

class AssetSource {
  public:
    virtual ~AssetSource() = default;
    // The whole file, or nothing with `error` set; more than maxSize bytes is an error.
    virtual std::optional<std::string> Read(const std::string& relative, std::uintmax_t maxSize,
                                            std::string* error) const = 0;
    virtual bool Exists(const std::string& relative) const = 0;
    // How the file is named in messages.
    virtual std::string Describe(const std::string& relative) const = 0;

    // "file too large: scenes/big.json (70000000 bytes; the limit is 64 MiB)", the same
    // words wherever the limit refuses a file.
    static std::string TooLarge(const std::string& what, std::uintmax_t size,
                                std::uintmax_t limit) {
        constexpr std::uintmax_t kMiB = std::uintmax_t{1} << 20;
        const std::string shown = limit % kMiB == 0 && limit > 0
                                      ? std::to_string(limit / kMiB) + " MiB"
                                      : std::to_string(limit) + " bytes";
        return "file too large: " + what + " (" + std::to_string(size) + " bytes; the limit is " +
               shown + ")";
    }
};

}  // namespace engine
