// The UI's geometry for one frame: quads drawn as signed-distance shapes (rounded boxes,
// circles, rings, triangles, arcs) or textured, gathered in order and drawn in as few
// calls as the textures allow. A shape samples no texture, so shapes never break a run of
// quads that share a texture.
#pragma once

#include <vector>

#include <GLES3/gl3.h>
#include <glm/glm.hpp>

#include "engine/ui/UiLayout.h"

namespace engine {

class UiBatch {
  public:
    enum class Shape { Texture = 0, Box = 1, Circle = 2, Triangle = 3, Arc = 4 };
    struct Quad {
        glm::vec2 centre{0.0f};
        glm::vec2 half{0.0f};  // of the shape, in pixels
        float angle = 0.0f;    // radians, anticlockwise
        Shape shape = Shape::Box;
        float radius = 0.0f;  // corner radius of a box
        float soft = 0.5f;    // edge blur in pixels (shadows use more)
        float border = 0.0f;  // > 0: only an outline this thick
        glm::vec4 top{1.0f}, bottom{1.0f};
        // Texture coordinates (u0, v0 at the top left, u1, v1), or an arc's gap (from, to).
        glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
        GLuint texture = 0;
        // Only the part inside is drawn (unrotated quads): fills and bands.
        const UiRect* clip = nullptr;
        // Only the part inside this rounded rect shows, cut per pixel, so rotated quads can
        // be masked too (the minimap's contents by its frame).
        const UiRect* mask = nullptr;
        float maskRadius = 0.0f;

        // The plain shapes every painter draws, in one colour.
        static Quad Box(glm::vec2 centre, glm::vec2 half, float radius, glm::vec4 c,
                        float border = 0.0f) {
            Quad q;
            q.centre = centre;
            q.half = half;
            q.radius = radius;
            q.border = border;
            q.top = q.bottom = c;
            return q;
        }
        static Quad Circle(glm::vec2 centre, float radius, glm::vec4 c, float border = 0.0f) {
            Quad q = Box(centre, glm::vec2(radius), 0.0f, c, border);
            q.shape = Shape::Circle;
            return q;
        }
        static Quad Triangle(glm::vec2 centre, glm::vec2 half, float angle, glm::vec4 c) {
            Quad q = Box(centre, half, 0.0f, c);
            q.shape = Shape::Triangle;
            q.angle = angle;
            return q;
        }
        // A soft dark copy of a box, a little below it.
        static Quad Shadow(glm::vec2 centre, glm::vec2 half, float radius, float px, float alpha) {
            Quad q = Box(centre + glm::vec2(0.0f, -px * 0.6f), half, radius,
                         glm::vec4(0.0f, 0.0f, 0.0f, alpha));
            q.soft = px;
            return q;
        }
    };

    UiBatch() = default;
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    void Begin(glm::vec2 screenSize);
    void Add(const Quad& q);
    // Returns the draw calls made; `white` is bound for runs of shapes only.
    int Flush(GLuint white);
    std::size_t QuadCount() const { return vertices_.size() / 6; }

    void ForgetGpuObjects();

  private:
    struct Vertex {
        float x, y, lx, ly, hx, hy, shape, radius, soft, border, u, v, r, g, b, a;
        float mx, my, mhx, mhy, mr;  // mask centre, half size (0: none), corner radius
    };
    struct Run {
        GLuint texture;
        int first, count;
    };
    bool Ready();

    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    glm::vec2 screen_{1.0f};
    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint screenUniform_ = -1;
    bool failed_ = false;
};

}  // namespace engine
