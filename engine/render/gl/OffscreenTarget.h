// A framebuffer of a fixed size (RGBA colour and depth) to draw into and read back, for
// screenshots, tests and benchmarks. Needs a current GL context for its whole life.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <GLES3/gl3.h>

namespace engine {

class OffscreenTarget {
  public:
    // nullptr (with `error` set) when the driver refuses the size or the formats.
    static std::unique_ptr<OffscreenTarget> Create(int width, int height, std::string* error);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    GLuint framebuffer() const { return framebuffer_; }

    // Makes this the framebuffer drawn into; Unbind goes back to the window's.
    void Bind() const;
    static void Unbind();
    // RGBA, top row first (as image files store it).
    std::vector<std::uint8_t> ReadPixels() const;

  private:
    OffscreenTarget(int width, int height) : width_(width), height_(height) {}
    int width_, height_;
    GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
};

}  // namespace engine
