/*
 * Opens an SDL window with an OpenGL ES 3 context, or fails with a reason and leaves no window
 * behind. Create starts SDL's video part, sets the context attributes, makes the window and then
 * the context, and checks the version it really got before handing out the object. That object
 * owns both handles until its destructor releases them.
 */
#include "engine/render/gl/GlContext.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <mutex>

namespace engine {

namespace {

// SDL's video part is started once per process and shared by every context; it stays up
// until exit because the player, tests and screenshots open contexts one after another.
bool StartVideo(std::string* error) {
    static std::mutex mutex;
    static bool started = false;
    // Two threads opening their first contexts at once must not both start video. A failure leaves
    // started false, so a later call tries again.
    std::lock_guard lock(mutex);
    if (started) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    started = true;
    return true;
}

}  // namespace

std::unique_ptr<GlContext> GlContext::Create(const Options& options, std::string* error) {
    if (!StartVideo(error)) return nullptr;
    // The attributes are global to SDL and outlast a context, so leftovers are cleared first. They
    // must be set before the window is created, as its pixel format depends on them.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.resizable && !options.hidden) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, flags);
    if (!window) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        if (error) *error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    // A driver may hand out an ES 2 context when asked for 3.0.
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    // GL_MAJOR_VERSION is unknown to ES 2: the query then raises an error and major stays 0, so
    // either test catches it.
    if (glGetError() != GL_NO_ERROR || major < 3) {
        if (error) {
            const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
            *error = std::string("no OpenGL ES 3.0 context (got ") +
                     (version ? version : "unknown") + ")";
        }
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        return nullptr;
    }
    // Without vsync support the swap just does not wait.
    if (options.vsync)
        SDL_GL_SetSwapInterval(1);
    else
        SDL_GL_SetSwapInterval(0);
    // The constructor is private, which rules out make_unique.
    return std::unique_ptr<GlContext>(new GlContext(window, context));
}

// The context is detached before it is deleted, and the window it was made for goes last.
GlContext::~GlContext() {
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
}

void GlContext::DrawableSize(int* width, int* height) const {
    SDL_GL_GetDrawableSize(window_, width, height);
}

void GlContext::Swap() {
    SDL_GL_SwapWindow(window_);
}

void GlContext::MakeCurrent() {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

// Describes the context current on this thread; with none current, glGetString may return null,
// which becomes an empty string.
std::string GlContext::Version() const {
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return v ? v : "";
}

}  // namespace engine
