// PNG images to and from RGBA pixels (8 bits a channel, top row first), through libpng.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PngFile {
  public:
    struct Image {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
    };

    // Larger images are refused before any pixel memory is taken: a damaged or hostile
    // header cannot make the reader allocate gigabytes.
    static constexpr int kMaxSide = 8192;

    // Width and height from the header alone, without decoding; nullopt when the bytes do
    // not start like a PNG.
    struct Size {
        std::uint32_t width = 0, height = 0;
    };
    static std::optional<Size> ReadSize(std::string_view bytes);

    // Any PNG colour type and depth, converted to RGBA; nullopt with `error` set when the
    // bytes are not a whole, valid PNG.
    static std::optional<Image> Decode(std::string_view bytes, std::string* error);
    static std::optional<Image> Read(const std::string& path, std::string* error);
    // false with `error` set when the pixels do not match the size or the file cannot be
    // written; a failed write leaves no partial file behind.
    static bool Write(const std::string& path, const Image& image, std::string* error);
};

}  // namespace engine
