// A hidden OpenGL ES 3 context for render tests, made once per test program and kept
// current, and a fixture that draws into an offscreen target and reads pixels back.
// Header-only. Run the tests through tests/with_display.sh (a private Xvfb when there is
// no display); without a context the tests fail with SDL's reason rather than skip.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/OffscreenTarget.h"

namespace testing_support {

class GlTestContext {
  public:
    // nullptr (with `error` set) when there is no display or no ES 3 context.
    static engine::GlContext* Get(std::string* error = nullptr) {
        static std::string failure;
        static std::unique_ptr<engine::GlContext> context = [] {
            engine::GlContext::Options options;
            options.title = "homeday render tests";
            options.width = 64;
            options.height = 64;
            options.hidden = true;
            options.vsync = false;
            return engine::GlContext::Create(options, &failure);
        }();
        if (!context && error) *error = failure;
        if (context) context->MakeCurrent();
        return context.get();
    }
};

// RGBA of one pixel, rows counted from the top.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    int Brightness() const { return r + g + b; }
    bool Near(const Rgba& o, int tolerance = 6) const {
        return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance &&
               std::abs(b - o.b) <= tolerance;
    }
    static Rgba Of(const glm::vec4& c) {
        auto byte = [](float f) { return static_cast<int>(f * 255.0f + 0.5f); };
        return {byte(c.x), byte(c.y), byte(c.z), byte(c.w)};
    }
    friend std::ostream& operator<<(std::ostream& out, const Rgba& c) {
        return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
    }
};

// Pixels read back from a target, top row first.
class Pixels {
  public:
    Pixels() = default;
    Pixels(int width, int height, std::vector<std::uint8_t> rgba)
        : width_(width), height_(height), rgba_(std::move(rgba)) {}
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& rgba() const { return rgba_; }
    Rgba At(int x, int y) const {
        std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
        return {rgba_[i], rgba_[i + 1], rgba_[i + 2], rgba_[i + 3]};
    }
    // Of the share of the image, (0.5, 0.5) the centre.
    Rgba AtFraction(float fx, float fy) const {
        return At(std::min(width_ - 1, static_cast<int>(fx * static_cast<float>(width_))),
                  std::min(height_ - 1, static_cast<int>(fy * static_cast<float>(height_))));
    }

  private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> rgba_;
};

// Tests that draw: a current context, and offscreen targets made on demand.
class GlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        context_ = GlTestContext::Get(&error);
        ASSERT_NE(context_, nullptr) << "no OpenGL ES 3 context: " << error;
    }
    void TearDown() override { engine::OffscreenTarget::Unbind(); }

    // A target of that size, bound for drawing.
    engine::OffscreenTarget& Target(int width, int height) {
        std::string error;
        target_ = engine::OffscreenTarget::Create(width, height, &error);
        if (!target_) ADD_FAILURE() << error;
        target_->Bind();
        return *target_;
    }
    Pixels Read() const {
        return Pixels(target_->width(), target_->height(), target_->ReadPixels());
    }

    engine::GlContext* context_ = nullptr;
    std::unique_ptr<engine::OffscreenTarget> target_;
};

}  // namespace testing_support
