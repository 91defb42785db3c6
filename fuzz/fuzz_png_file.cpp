// Picture files from the assets folder: the PNG reader must refuse or decode, never crash,
// never take more memory than its size limit allows, and what it decodes must survive a
// write and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/render/gl/PngFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto header = engine::PngFile::ReadSize(bytes);
    auto image = engine::PngFile::Decode(bytes, &error);
    if (!image) {
        if (error.empty()) std::abort();
        return 0;
    }
    // The header the texture cache checks first is the size the decoder gives.
    if (!header || header->width != static_cast<std::uint32_t>(image->width) ||
        header->height != static_cast<std::uint32_t>(image->height))
        std::abort();
    if (image->width <= 0 || image->height <= 0 || image->width > engine::PngFile::kMaxSide ||
        image->height > engine::PngFile::kMaxSide ||
        image->rgba.size() != static_cast<std::size_t>(image->width) * image->height * 4)
        std::abort();
    // Round trips of small images only, so the fuzzer spends its time in the reader.
    if (image->rgba.size() > 64 * 1024) return 0;
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("homeday_png_fuzz_" + std::to_string(::getpid()) + ".png"))
                                        .string();
    if (!engine::PngFile::Write(path, *image, &error)) std::abort();
    auto back = engine::PngFile::Read(path, &error);
    if (!back || back->rgba != image->rgba) std::abort();
    return 0;
}
