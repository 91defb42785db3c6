/*
 * Draws texts into GL textures and keeps each one for as long as it is asked for. Get looks a text
 * up by content, size and style, and on a miss has Render draw it with a font that Font opens once
 * per size and weight. Get marks the entry as used; EndFrame drops entries without the mark and
 * clears it on the rest, so it belongs once at the end of a frame. Calls that create or delete
 * textures need the owning GL context to be current.
 */
#include "engine/render/gl/FontCache.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>

#include <SDL.h>
#include <SDL_ttf.h>

namespace engine {

namespace {

constexpr const char* kDebianFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDebianBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Bigger textures than this are refused by some phones' GL; such a text is not drawn.
constexpr int kMaxTextureSide = 4096;
// Larger requests are clamped before the lookup, so 800 px and 512 px share one entry.
constexpr int kMaxPixelSize = 512;

}  // namespace

// The key holds no colour because texts are drawn white. Map nodes do not move, so a pointer from
// Get stays good while other texts are added, until its entry is erased.
struct FontCache::Impl {
    using Key = std::tuple<std::string, int, bool, int, int>;
    struct Entry {
        TextTexture texture;
        bool used = true;
    };

    bool ttf = false;
    std::string regularPath, boldPath, error;
    std::map<std::pair<int, bool>, TTF_Font*> fonts;
    std::map<Key, Entry> entries;

    // An empty HOMEDAY_FONT counts as unset. A font given that way leaves boldPath empty, so its
    // bold is synthesised from the regular face.
    Impl() {
        if (const char* env = std::getenv("HOMEDAY_FONT"); env && *env) {
            regularPath = env;
        } else {
            regularPath = kDebianFont;
            if (std::filesystem::exists(kDebianBold)) boldPath = kDebianBold;
        }
        if (!std::filesystem::exists(regularPath)) {
            error = "no font file at '" + regularPath +
                    "': install fonts-dejavu-core or point HOMEDAY_FONT at a .ttf file; "
                    "texts are not drawn";
            std::fprintf(stderr, "homeday: %s\n", error.c_str());
            return;
        }
        if (TTF_Init() != 0) {
            error =
                std::string("SDL_ttf does not start: ") + TTF_GetError() + "; texts are not drawn";
            std::fprintf(stderr, "homeday: %s\n", error.c_str());
            return;
        }
        ttf = true;
    }

    // Fonts must be closed before TTF_Quit, and TTF_Quit may only match a TTF_Init that succeeded.
    ~Impl() {
        for (auto& [key, e] : entries)
            if (e.texture.id) glDeleteTextures(1, &e.texture.id);
        for (auto& [key, f] : fonts)
            if (f) TTF_CloseFont(f);
        if (ttf) TTF_Quit();
    }

    TTF_Font* Font(int size, bool bold) {
        // The null goes in before the font is opened, so a failure is remembered too.
        auto [it, added] = fonts.try_emplace({size, bold}, nullptr);
        if (!added) return it->second;
        const bool own = bold && !boldPath.empty();
        TTF_Font* f = TTF_OpenFont((own ? boldPath : regularPath).c_str(), size);
        if (!f) {
            // Reported once per size; the entry stays null so it is not retried each frame.
            std::fprintf(stderr, "homeday: font '%s' at %d px: %s\n", regularPath.c_str(), size,
                         TTF_GetError());
            return nullptr;
        }
        if (bold && !own) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        it->second = f;
        return f;
    }

    TextTexture Render(const std::string& text, int size, const Style& style) {
        TTF_Font* font = Font(size, style.bold);
        if (!font) return {};
        const int align = style.align == Style::Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                          : style.align == Style::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_CENTER;
        // The alignment is state of the shared font, left over from the last text drawn with it,
        // so it is set before each rendering.
        TTF_SetFontWrappedAlign(font, align);
        SDL_Surface* drawn =
            TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                           static_cast<Uint32>(std::max(style.wrapWidth, 0)));
        if (!drawn) return {};  // a text of nothing but breaks has no pixels
        // RGBA32 means the bytes lie in R, G, B, A order on any machine, which is what GL_RGBA
        // with GL_UNSIGNED_BYTE reads.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(drawn);
        if (!rgba) return {};
        TextTexture t;
        // An oversized picture skips the upload and leaves id 0, which Get turns into nullptr.
        if (rgba->w > 0 && rgba->h > 0 && rgba->w <= kMaxTextureSide &&
            rgba->h <= kMaxTextureSide) {
            glGenTextures(1, &t.id);
            glBindTexture(GL_TEXTURE_2D, t.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            // SDL may pad its rows, so GL is told the real row length in pixels: a pitch of 416
            // bytes is 104 pixels, even if the text is 101 wide.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         rgba->pixels);
            // This setting belongs to the context and would skew later uploads if it stayed.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            // GL's default minifying filter expects mipmaps; without this line the texture would
            // be incomplete, as only level 0 exists.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            t.width = rgba->w;
            t.height = rgba->h;
        }
        SDL_FreeSurface(rgba);
        return t;
    }
};

FontCache::FontCache() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
FontCache::~FontCache() = default;

bool FontCache::available() const {
    return impl_->ttf;
}

const std::string& FontCache::error() const {
    return impl_->error;
}

const FontCache::TextTexture* FontCache::Get(const std::string& text, int pixelSize) {
    return Get(text, pixelSize, Style{});
}

const FontCache::TextTexture* FontCache::Get(const std::string& text, int pixelSize,
                                             const Style& style) {
    if (text.empty() || !impl_->ttf || pixelSize <= 0) return nullptr;
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    // Negative wrap widths become 0, as in Render, so that equal pictures share a key.
    Impl::Key key{text, pixelSize, style.bold, std::max(style.wrapWidth, 0),
                  static_cast<int>(style.align)};
    auto it = impl_->entries.find(key);
    if (it == impl_->entries.end())
        it = impl_->entries.emplace(key, Impl::Entry{impl_->Render(text, pixelSize, style)}).first;
    it->second.used = true;
    // A text that could not be drawn stays cached as nothing, so it is not retried each frame.
    return it->second.texture.id ? &it->second.texture : nullptr;
}

// A text last asked for in frame 1 survives that frame's call and is freed by the next one.
void FontCache::EndFrame() {
    for (auto it = impl_->entries.begin(); it != impl_->entries.end();) {
        if (it->second.used) {
            it->second.used = false;
            ++it;
            continue;
        }
        if (it->second.texture.id) glDeleteTextures(1, &it->second.texture.id);
        it = impl_->entries.erase(it);
    }
}

// Fonts stay open, since they live outside GL; texts are drawn again on their next Get.
void FontCache::ForgetGpuObjects() {
    // The context that owned them is gone; the names mean nothing now.
    impl_->entries.clear();
}

std::size_t FontCache::CachedCount() const {
    return impl_->entries.size();
}

}  // namespace engine
