/*
 * Converts between PNG bytes or files and tightly packed RGBA pixels with libpng's simplified API.
 * Read loads a file and passes it to Decode, which checks the signature, then the header's size,
 * and only then allocates and decodes. Write checks the image against its own dimensions and goes
 * through a temporary file. Failures come back as nullopt or false, with a message if the caller
 * passed a string for it.
 */
#include "engine/render/gl/PngFile.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Returns false so that Write can report and leave in one statement; the functions that return an
// optional ignore the result.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

}  // namespace

// Width starts at 8 signature + 4 length + 4 type = byte 16 and height at byte 20, so 24 bytes are
// enough. The values are returned as found, without the kMaxSide check that Decode makes.
std::optional<PngFile::Size> PngFile::ReadSize(std::string_view bytes) {
    // The signature, then the IHDR chunk: length, "IHDR", width and height big-endian.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 ||
        bytes.substr(12, 4) != "IHDR")
        return std::nullopt;
    auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        // Bytes 00 00 01 2C give 1 * 256 + 44 = 300. The cast to unsigned char keeps a byte above
        // 0x7f from being sign-extended over the higher bits.
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return Size{word(16), word(20)};
}

std::optional<PngFile::Image> PngFile::Decode(std::string_view bytes, std::string* error) {
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, 8) != 0) {
        Fail(error, "not a PNG file (bad signature)");
        return std::nullopt;
    }
    png_image png;
    // libpng expects a zeroed structure with the version filled in before the first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        Fail(error, std::string("damaged PNG: ") + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    // Only the header has been read so far. The limit caps the buffer below at 8192 * 8192 * 4 =
    // 268435456 bytes.
    if (png.width == 0 || png.height == 0 || png.width > kMaxSide || png.height > kMaxSide) {
        Fail(error, "PNG size " + std::to_string(png.width) + "x" + std::to_string(png.height) +
                        " is outside 1.." + std::to_string(kMaxSide));
        png_image_free(&png);
        return std::nullopt;
    }
    // Set between the two libpng calls: it decides both what PNG_IMAGE_SIZE yields and what
    // finish_read converts the pixels to.
    png.format = PNG_FORMAT_RGBA;
    Image out;
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, out.rgba.data(), 0, nullptr)) {
        Fail(error, std::string("damaged PNG: ") + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    return out;
}

std::optional<PngFile::Image> PngFile::Read(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail(error, "cannot open " + path);
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    // Decode writes to a local string so that the path can be put in front of its message.
    auto image = Decode(bytes, &why);
    if (!image) Fail(error, path + ": " + why);
    return image;
}

bool PngFile::Write(const std::string& path, const Image& image, std::string* error) {
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxSide || image.height > kMaxSide)
        return Fail(error, "cannot write a " + std::to_string(image.width) + "x" +
                               std::to_string(image.height) + " PNG");
    // The cast comes first so that the whole product is computed in size_t. A 2x3 image needs 2 *
    // 3 * 4 = 24 bytes; checking this keeps libpng from reading past the vector.
    std::size_t expected = static_cast<std::size_t>(image.width) * image.height * 4;
    if (image.rgba.size() != expected)
        return Fail(error, "PNG pixels: " + std::to_string(image.rgba.size()) + " bytes for a " +
                               std::to_string(image.width) + "x" + std::to_string(image.height) +
                               " image, expected " + std::to_string(expected));
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // Written beside the target and renamed, so a reader never sees half a file.
    std::string temporary = path + ".part";
    if (!png_image_write_to_file(&png, temporary.c_str(), 0, image.rgba.data(), 0, nullptr)) {
        std::string message = std::string("cannot write ") + path + ": " + png.message;
        png_image_free(&png);
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        return Fail(error, message);
    }
    std::error_code ec;
    // The rename replaces an older file at path in one step, once the new one is complete.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return Fail(error, "cannot write " + path + ": " + ec.message());
    }
    return true;
}

}  // namespace engine
