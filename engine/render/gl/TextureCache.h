// Textures by name from assets/textures/<name>.png, loaded once through AssetFiles, with
// mipmaps, clamped at the edges. Rows are uploaded top row first: texture coordinate v = 0
// is the top of the image. Needs a current GL context for its whole life.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <GLES3/gl3.h>

namespace engine {

class AssetFiles;
class Log;

class TextureCache {
  public:
    struct Texture {
        GLuint id = 0;
        int width = 0, height = 0;
    };

    // Larger images are refused with a warning: a picture the size of a phone screen
    // needs far less, and one of 8192 x 8192 takes 256 MiB with its mipmaps.
    static constexpr int kMaxSide = 4096;
    // Pixel memory of all loaded textures, mipmaps included; what would go over it is
    // drawn without its image (said once).
    static constexpr std::size_t kBudgetBytes = std::size_t{256} << 20;

    explicit TextureCache(const AssetFiles& assets);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // nullptr when there is no such image (or it cannot be read, which is logged once).
    const Texture* Get(const std::string& name);
    // A 1 x 1 white texture, for drawing colour only.
    GLuint White();

    void ForgetGpuObjects();

    // Where unreadable files are reported (once per name); unset: standard error.
    void SetLog(Log* log);
    // Another budget than kBudgetBytes (tests).
    void SetBudget(std::size_t bytes);
    std::size_t bytesUsed() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
