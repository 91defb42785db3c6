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
};

}  // namespace engine
