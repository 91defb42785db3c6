// Texts rendered with SDL_ttf into textures, white on clear, kept while they are used.
#pragma once

#include <memory>
#include <string>

#include <GLES3/gl3.h>

namespace engine {

class FontCache {
  public:
    struct TextTexture {
        GLuint id = 0;
        int width = 0, height = 0;
    };
    // Lines broken at wrapWidth pixels (0: only at line breaks), each aligned.
    struct Style {
        bool bold = false;
        int wrapWidth = 0;
        enum class Align { Left, Centre, Right } align = Align::Centre;
    };

    // The font file: $HOMEDAY_FONT, else DejaVu Sans from Debian's fonts-dejavu-core.
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    bool available() const;
    // Why there is no font (empty when there is one).
    const std::string& error() const;
    // nullptr for an empty text or without a font.
    const TextTexture* Get(const std::string& text, int pixelSize);
    const TextTexture* Get(const std::string& text, int pixelSize, const Style& style);
    // Textures not asked for since the last call are freed.
    void EndFrame();

    void ForgetGpuObjects();
    std::size_t CachedCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
