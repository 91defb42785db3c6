// Shipped files through SDL_RWops: on Android, SDL_RWFromFile reads a relative name from
// the APK's assets/ folder; on the desktop it reads from the given folder, which lets the
// same code be tried here.
#pragma once

#include <string>

#include "engine/platform/AssetSource.h"

namespace player {

class SdlAssetSource : public engine::AssetSource {
  public:
    // `prefix` goes before every name: "" in an APK (names are relative to its assets),
    // a folder with a trailing '/' on the desktop.
    explicit SdlAssetSource(std::string prefix = {}) : prefix_(std::move(prefix)) {}

    std::optional<std::string> Read(const std::string& relative, std::uintmax_t maxSize,
                                    std::string* error) const override;
    bool Exists(const std::string& relative) const override;
    std::string Describe(const std::string& relative) const override {
        return (prefix_.empty() ? "apk:assets/" : prefix_) + relative;
    }

  private:
    std::string prefix_;
};

}  // namespace player
