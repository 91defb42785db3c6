/*
 * Collects UI quads on the CPU and draws them in as few calls as their order allows. Begin empties
 * the batch and sets the screen size, Add turns each quad into six vertices and extends or opens a
 * run, and Flush uploads all vertices and issues one draw call per run. The shapes are computed in
 * the fragment shader from per-vertex parameters, so boxes, circles and triangles share one
 * program and need no texture. The GL objects are made at the first Flush that has something to
 * draw.
 */
#include "engine/render/gl/UiBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

#include "engine/render/gl/ShaderProgram.h"

namespace engine {

namespace {

// The attribute locations follow the order of the sizes in Ready. Positions are pixels from the
// lower left corner, y up: on an 800-pixel-wide screen x = 400 becomes 0 in clip space.
constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalf;
layout(location = 3) in vec4 aParams;
layout(location = 4) in vec2 aUv;
layout(location = 5) in vec4 aColor;
layout(location = 6) in vec4 aMask;
layout(location = 7) in float aMaskRadius;
uniform vec2 uScreen;
out vec2 vPos;
out vec4 vMask;
out float vMaskRadius;
out vec2 vLocal;
out vec2 vHalf;
out vec4 vParams;
out vec2 vUv;
out vec4 vColor;
void main() {
    vLocal = aLocal;
    vHalf = aHalf;
    vParams = aParams;
    vUv = aUv;
    vColor = aColor;
    vPos = aPos;
    vMask = aMask;
    vMaskRadius = aMaskRadius;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shape 0 samples the texture; the others get a signed distance d, negative inside, that becomes
// the alpha. With soft at its floor of 0.5, alpha is 1 at d = -0.5, 0.5 on the outline and 0 at d
// = 0.5. A border of 4 keeps the band from d = -4 to 0 and hollows out the rest. Shape 4 uses vUv
// as a pair of angles between which the ring is cut away. The numbers must match the values of
// Shape.
constexpr const char* kFragment = R"(#version 300 es
precision highp float;
in vec2 vLocal;
in vec2 vHalf;
in vec4 vParams;
in vec2 vUv;
in vec4 vColor;
in vec2 vPos;
in vec4 vMask;
in float vMaskRadius;
uniform sampler2D uTexture;
out vec4 outColor;
float box(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
// Pointing along +x: base at x = -h.x from -h.y to h.y, tip at (h.x, 0).
float triangle(vec2 p, vec2 h) {
    vec2 a = vec2(-h.x, -h.y), b = vec2(-h.x, h.y), c = vec2(h.x, 0.0);
    vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}
void main() {
    int shape = int(vParams.x + 0.5);
    vec4 color = vec4(clamp(vColor.rgb, 0.0, 1.0), clamp(vColor.a, 0.0, 1.0));
    if (vMask.z > 0.0) {
        float r = min(vMaskRadius, min(vMask.z, vMask.w));
        color.a *= clamp(0.5 - box(vPos - vMask.xy, vMask.zw, r), 0.0, 1.0);
    }
    if (shape == 0) {
        outColor = texture(uTexture, vUv) * color;
        return;
    }
    float d;
    if (shape == 1) d = box(vLocal, vHalf, min(vParams.y, min(vHalf.x, vHalf.y)));
    else if (shape == 3) d = triangle(vLocal, vHalf);
    else d = length(vLocal) - vHalf.x;
    float border = vParams.w;
    if (border > 0.0) d = abs(d + border * 0.5) - border * 0.5;
    if (shape == 4) {
        float a = atan(vLocal.y, vLocal.x);
        if (a > vUv.x && a < vUv.y) d = max(d, 1.0);
    }
    float soft = max(vParams.z, 0.5);
    float alpha = clamp(0.5 - d / (2.0 * soft), 0.0, 1.0);
    outColor = vec4(color.rgb, color.a * alpha);
}
)";

}  // namespace

// Needs the context the objects were made in; after ForgetGpuObjects the ids are 0 and nothing is
// deleted.
UiBatch::~UiBatch() {
    if (program_) glDeleteProgram(program_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void UiBatch::ForgetGpuObjects() {
    program_ = vao_ = vbo_ = 0;
    // A failed build is tried again in the new context.
    failed_ = false;
}

bool UiBatch::Ready() {
    if (program_) return true;
    if (failed_) return false;
    std::string error;
    program_ = ShaderProgram::Build(kVertex, kFragment, error);
    if (!program_) {
        // Reported once: the UI is then not drawn, the game still runs.
        std::fprintf(stderr, "homeday: the UI shader does not build: %s\n", error.c_str());
        failed_ = true;
        return false;
    }
    screenUniform_ = glGetUniformLocation(program_, "uScreen");
    glUseProgram(program_);
    // Unit 0 is the one Flush binds its textures to.
    glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    const auto at = [](std::size_t floats) {
        return reinterpret_cast<const void*>(floats * sizeof(float));
    };
    // Floats per attribute, 21 in all, in the order Add fills in a Vertex. A new field has to be
    // added here, in the loop's count, in Add and in the vertex shader.
    const int sizes[] = {2, 2, 2, 4, 2, 4, 4, 1};
    std::size_t offset = 0;
    for (GLuint i = 0; i < 8; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, at(offset));
        offset += static_cast<std::size_t>(sizes[i]);
    }
    glBindVertexArray(0);
    return true;
}

void UiBatch::Begin(glm::vec2 screenSize) {
    vertices_.clear();
    runs_.clear();
    // At least 1 x 1, because the vertex shader divides by it.
    screen_ = glm::max(screenSize, glm::vec2(1.0f));
}

void UiBatch::Add(const Quad& q) {
    const bool textured = q.shape == Shape::Texture;
    // Room for the soft edge (and a shadow's blur) around the shape.
    const float pad = textured ? 0.0f : q.soft * 2.0f + 1.0f;
    glm::vec2 lo = -q.half - pad, hi = q.half + pad;
    if (q.clip) {
        // Bounds are relative to the centre: for an upright quad at x = 100 with half width 50, a
        // clip starting at 80 moves the left side from -50 to -20. Texture coordinates are worked
        // out from the cut position, so the picture is cropped and not squeezed.
        lo = glm::max(lo, q.clip->min - q.centre);
        hi = glm::min(hi, q.clip->max - q.centre);
        if (lo.x >= hi.x || lo.y >= hi.y) return;
    }
    if (q.top.w <= 0.0f && q.bottom.w <= 0.0f) return;
    const glm::vec2 maskCentre = q.mask ? q.mask->centre() : glm::vec2(0.0f);
    const glm::vec2 maskHalf =
        q.mask ? glm::max(q.mask->size() * 0.5f, glm::vec2(1e-3f)) : glm::vec2(0.0f);
    const float c = std::cos(q.angle), s = std::sin(q.angle);
    const glm::vec2 span = glm::max(q.half * 2.0f, glm::vec2(1e-6f));
    auto vertex = [&](float x, float y) {
        const glm::vec2 p = q.centre + glm::vec2(c * x - s * y, s * x + c * y);
        // Texture v runs down the picture: the top edge is v0.
        const float tu = (x + q.half.x) / span.x, tv = (q.half.y - y) / span.y;
        const float u = textured ? q.uv.x + (q.uv.z - q.uv.x) * tu : q.uv.x;
        const float v = textured ? q.uv.y + (q.uv.w - q.uv.y) * tv : q.uv.y;
        // 0 at the bottom edge, 1 at the top; the clamp stops the padding outside the shape from
        // running past the two colours.
        const float k = std::clamp((y + q.half.y) / span.y, 0.0f, 1.0f);
        const glm::vec4 col = q.bottom + (q.top - q.bottom) * k;
        return Vertex{p.x,
                      p.y,
                      x,
                      y,
                      q.half.x,
                      q.half.y,
                      static_cast<float>(q.shape),
                      q.radius,
                      q.soft,
                      q.border,
                      u,
                      textured ? v : q.uv.y,
                      col.x,
                      col.y,
                      col.z,
                      col.w,
                      maskCentre.x,
                      maskCentre.y,
                      maskHalf.x,
                      maskHalf.y,
                      q.maskRadius};
    };
    const Vertex v0 = vertex(lo.x, lo.y), v1 = vertex(hi.x, lo.y), v2 = vertex(hi.x, hi.y),
                 v3 = vertex(lo.x, hi.y);
    const int first = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), {v0, v1, v2, v0, v2, v3});
    // Shapes never sample the texture, so they can join whatever run is open without breaking the
    // drawing order.
    if (!textured && !runs_.empty()) {
        runs_.back().count += 6;
        return;
    }
    // A run with texture 0 holds shapes so far and takes the first texture that comes. Box, text
    // A, box, text A, text B makes two runs: 24 vertices with A and 6 with B.
    if (!runs_.empty() && (runs_.back().texture == q.texture || runs_.back().texture == 0)) {
        if (textured) runs_.back().texture = q.texture;
        runs_.back().count += 6;
        return;
    }
    runs_.push_back({textured ? q.texture : 0, first, 6});
}

int UiBatch::Flush(GLuint white) {
    // If the shader did not build, the vertices stay until the next Begin clears them.
    if (vertices_.empty() || !Ready()) return 0;
    glUseProgram(program_);
    glUniform2f(screenUniform_, screen_.x, screen_.y);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Replaces the whole buffer each time, so the driver need not wait for earlier draws that
    // still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    int calls = 0;
    for (const Run& r : runs_) {
        glBindTexture(GL_TEXTURE_2D, r.texture ? r.texture : white);
        glDrawArrays(GL_TRIANGLES, r.first, r.count);
        ++calls;
    }
    glBindVertexArray(0);
    vertices_.clear();
    runs_.clear();
    return calls;
}

}  // namespace engine
