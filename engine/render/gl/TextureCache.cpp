/*
 * Loads textures on first request and remembers both the successes and the failures. Get answers
 * from `loaded` or `missing` when it can; otherwise it checks that the file exists, its header
 * size, the decoded pixels and the memory budget, in that order, before uploading. Every refusal
 * puts the name in `missing`, so a name asked for each frame costs one lookup and not a file read.
 * Forgetting the GPU objects empties the cache and gives the names refused for the budget another
 * chance.
 */
#include "engine/render/gl/TextureCache.h"

#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/platform/AssetFiles.h"
#include "engine/render/gl/PngFile.h"

namespace engine {

struct TextureCache::Impl {
    const AssetFiles& assets;
    Log* log = nullptr;
    // Get hands out pointers to these values. Growing an unordered_map does not move its elements,
    // so they stay valid until ForgetGpuObjects clears it.
    std::unordered_map<std::string, Texture> loaded;
    // Names without a usable image: asked for again every frame, looked up once.
    std::unordered_set<std::string> missing;
    // Refused for the budget alone: tried again once the GPU objects are forgotten.
    std::unordered_set<std::string> overBudget;
    std::size_t budget = kBudgetBytes;
    std::size_t used = 0;
    bool budgetSaid = false;
    GLuint white = 0;

    explicit Impl(const AssetFiles& a) : assets(a) {}

    void Report(const std::string& text) {
        if (log)
            log->Warning(text);
        else
            std::fprintf(stderr, "warning: %s\n", text.c_str());
    }

    void DeleteAll() {
        for (auto& [name, texture] : loaded)
            glDeleteTextures(1, &texture.id);
        if (white) glDeleteTextures(1, &white);
    }
};

namespace {

// Leaves no 2D texture bound on the active unit, so callers must bind again before drawing.
GLuint Upload(int width, int height, const std::uint8_t* rgba, bool mipmaps) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minifying filter expects mipmaps; a texture with level 0 alone would be
        // incomplete under it.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

}  // namespace

TextureCache::TextureCache(const AssetFiles& assets) : impl_(std::make_unique<Impl>(assets)) {}

TextureCache::~TextureCache() {
    impl_->DeleteAll();
}

void TextureCache::SetLog(Log* log) {
    impl_->log = log;
}

const TextureCache::Texture* TextureCache::Get(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = impl_->loaded.find(name); it != impl_->loaded.end()) return &it->second;
    if (impl_->missing.count(name)) return nullptr;
    std::string relative = "textures/" + name + ".png";
    // No file is a normal case (a sprite drawn as a flat shape); a file that cannot be used
    // is a fault in the assets and is said once.
    if (!impl_->assets.Exists(relative)) {
        impl_->missing.insert(name);
        return nullptr;
    }
    std::string error;
    std::optional<PngFile::Image> image;
    const std::string where = "texture " + impl_->assets.Describe(relative);
    if (auto bytes = impl_->assets.ReadText(relative, &error)) {
        // Checked on the header, before any pixel memory is taken.
        const auto size = PngFile::ReadSize(*bytes);
        constexpr auto kSide = static_cast<std::uint32_t>(kMaxSide);
        if (size && (size->width > kSide || size->height > kSide)) {
            impl_->missing.insert(name);
            impl_->Report(where + ": " + std::to_string(size->width) + "x" +
                          std::to_string(size->height) + " is larger than " +
                          std::to_string(kMaxSide) + " pixels on a side; drawn without it");
            return nullptr;
        }
        image = PngFile::Decode(*bytes, &error);
    }
    // Reached both when reading and when decoding failed; `error` then comes from whichever step
    // it was.
    if (!image) {
        impl_->missing.insert(name);
        impl_->Report(where + ": " + error);
        return nullptr;
    }
    // Four bytes a pixel, and a third more for the mipmaps.
    const std::size_t pixels =
        static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
    // A 1024 x 1024 image counts as 5,592,405 bytes, so 48 of them fit into the default 256 MiB.
    const std::size_t cost = pixels * 4 + pixels * 4 / 3;
    // The first test guards the unsigned subtraction: SetBudget may have set a limit below what is
    // already in use, and the difference would wrap to a huge number.
    if (impl_->used > impl_->budget || cost > impl_->budget - impl_->used) {
        impl_->missing.insert(name);
        // Also in `missing`, which stops the retries for now; this second set tells
        // ForgetGpuObjects which names to release.
        impl_->overBudget.insert(name);
        if (!impl_->budgetSaid)
            impl_->Report(where +
                          " and any further ones are drawn without their images: the "
                          "textures would use more than their budget of " +
                          std::to_string(impl_->budget >> 20) + " MiB");
        impl_->budgetSaid = true;
        return nullptr;
    }
    impl_->used += cost;
    Texture t{Upload(image->width, image->height, image->rgba.data(), true), image->width,
              image->height};
    return &impl_->loaded.emplace(name, t).first->second;
}

GLuint TextureCache::White() {
    if (!impl_->white) {
        const std::uint8_t pixel[4] = {255, 255, 255, 255};
        impl_->white = Upload(1, 1, pixel, false);
    }
    return impl_->white;
}

void TextureCache::SetBudget(std::size_t bytes) {
    // Unloads nothing, and names already refused stay refused until ForgetGpuObjects.
    impl_->budget = bytes;
}

std::size_t TextureCache::bytesUsed() const {
    return impl_->used;
}

// Makes no GL delete calls: the old ids mean nothing in a new context and could match objects
// created there. Pointers returned by Get are invalid afterwards.
void TextureCache::ForgetGpuObjects() {
    impl_->loaded.clear();
    impl_->white = 0;
    impl_->used = 0;
    for (const auto& name : impl_->overBudget)
        impl_->missing.erase(name);
    impl_->overBudget.clear();
    impl_->budgetSaid = false;
    // Files that failed stay failed; the rest load again on demand.
}

}  // namespace engine
