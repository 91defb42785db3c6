// Textures by name from assets/textures/<name>.png, loaded once through AssetFiles, with
// mipmaps, clamped at the edges. Rows are uploaded top row first: texture coordinate v = 0
// is the top of the image. Needs a current GL context for its whole life.
#pragma once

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

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
