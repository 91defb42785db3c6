/*
 * Renders one frame of the game into an offscreen target of the asked size and saves the pixels as
 * a PNG. The GL context is created first and outlives the target and the renderer.
 */
#include "app/player/Screenshot.h"

#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/OffscreenTarget.h"
#include "engine/render/gl/PngFile.h"
#include "engine/render/gl/Renderer.h"
#include "engine/scene/SceneManager.h"

namespace player {

bool Screenshot::Take(runner::Game& game, const std::string& file, int width, int height,
                      std::string* error) {
    engine::GlContext::Options options;
    options.hidden = true;
    options.vsync = false;
    options.width = width;
    options.height = height;
    std::string why;
    auto context = engine::GlContext::Create(options, &why);
    if (!context) {
        if (error) *error = "no display available (" + why + ")";
        return false;
    }
    auto target = engine::OffscreenTarget::Create(width, height, error);
    if (!target) return false;
    // Declared outside the block so that the pixels outlive the renderer, which is destroyed at
    // the block's end while the context still exists.
    engine::PngFile::Image image;
    {
        engine::Renderer renderer(game.world().scenes().assets());
        renderer.setShowNavMesh(game.showNavMesh());
        // Both Draw and ReadPixels work on the bound framebuffer, so the target stays bound until
        // the pixels are copied.
        target->Bind();
        renderer.Draw(game.world(), width, height);
        image.width = width;
        image.height = height;
        image.rgba = target->ReadPixels();
        engine::OffscreenTarget::Unbind();
    }
    target.reset();
    return engine::PngFile::Write(file, image, error);
}

}  // namespace player
