/*
 * Makes a framebuffer object backed by renderbuffers for colour and for packed depth and stencil,
 * and reads its pixels back through Renderer::ReadPixels. Create hands out an object only after
 * the size and completeness checks pass, so a caller that gets one can go straight on to Bind,
 * draw and read. Create leaves the new framebuffer bound, while ReadPixels puts back the binding
 * it found.
 */
#include "engine/render/gl/OffscreenTarget.h"

#include "engine/render/gl/Renderer.h"

namespace engine {

std::unique_ptr<OffscreenTarget> OffscreenTarget::Create(int width, int height,
                                                         std::string* error) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // Checked before any GL object exists, so this path has nothing to release. A side equal to
    // maxSize is accepted.
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        if (error)
            *error = "offscreen size " + std::to_string(width) + "x" + std::to_string(height) +
                     " is outside 1.." + std::to_string(maxSize);
        return nullptr;
    }
    std::unique_ptr<OffscreenTarget> t(new OffscreenTarget(width, height));
    glGenFramebuffers(1, &t->framebuffer_);
    glGenRenderbuffers(1, &t->colour_);
    glGenRenderbuffers(1, &t->depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, t->colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, t->depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              t->depth_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        if (error)
            *error = "offscreen framebuffer incomplete (status " + std::to_string(status) + ")";
        return nullptr;  // the destructor deletes what was made
    }
    return t;
}

// Also runs when Create gives up on an incomplete framebuffer, which is still bound then; hence
// the switch to framebuffer 0 before the delete.
OffscreenTarget::~OffscreenTarget() {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    if (static_cast<GLuint>(bound) == framebuffer_) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
}

void OffscreenTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // The viewport is not part of the framebuffer's state, so it is set to the whole target here.
    // Unbind leaves it as it is, and the caller sets its own.
    glViewport(0, 0, width_, height_);
}

void OffscreenTarget::Unbind() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::uint8_t> OffscreenTarget::ReadPixels() const {
    GLint bound = 0;
    // Reading works on the bound framebuffer, so the current one is remembered and bound again
    // afterwards; a call in the middle of other drawing does not redirect it.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    std::vector<std::uint8_t> pixels = Renderer::ReadPixels(width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    return pixels;
}

}  // namespace engine
