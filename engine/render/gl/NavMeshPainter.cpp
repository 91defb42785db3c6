/*
 * Gathers the triangles and outline segments of a world's enabled navigation surfaces on each
 * draw, uploads them as one vertex buffer and draws that buffer in two ranges, fill first and
 * lines after. The shader, vertex array and buffer are made by the first draw that has something
 * to show, with a current GL context. After a lost context ForgetGpuObjects must run before the
 * next draw or the destructor, so that stale names are neither used nor deleted.
 */
#include "engine/render/gl/NavMeshPainter.h"

#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/Navigation.h"
#include "engine/render/gl/ShaderProgram.h"

namespace engine {

namespace {
constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * vec4(aPosition, 1.0); }
)";
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColour;
out vec4 fragColour;
void main() { fragColour = uColour; }
)";
// Raised off the floor so that the fill does not flicker against it.
constexpr float kLift = 0.04f;
const glm::vec4 kFill(0.1f, 0.75f, 0.95f, 0.38f);
const glm::vec4 kOutline(0.02f, 0.3f, 0.45f, 0.9f);
}  // namespace

NavMeshPainter::~NavMeshPainter() {
    // Zero names are skipped, so a painter that never drew, or that forgot its objects, makes no
    // GL call here.
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

void NavMeshPainter::ForgetGpuObjects() {
    // A zero program_ is what makes the next Draw build everything again.
    program_ = vao_ = buffer_ = 0;
}

bool NavMeshPainter::Build() {
    std::string error;
    program_ = ShaderProgram::Build(kVertex, kFragment, error);
    // program_ is still zero here, so the next Draw with something to show tries again.
    if (!program_) return false;
    uViewProjection_ = glGetUniformLocation(program_, "uViewProjection");
    uColour_ = glGetUniformLocation(program_, "uColour");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    // The vertex array records buffer_ with this layout, so Draw can refill the buffer without
    // describing the attribute again.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    glBindVertexArray(0);
    return true;
}

void NavMeshPainter::Draw(const World& world, const glm::mat4& viewProjection) {
    const Navigation* nav = Navigation::Find(world);
    if (!nav) return;
    std::vector<glm::vec3> fill, lines;
    for (const NavMeshSurface* s : nav->surfaces()) {
        const NavMesh* mesh = s->navMesh();
        if (!mesh || !s->isActiveAndEnabled()) continue;
        const std::vector<glm::vec3> t = mesh->Triangles(kLift);
        fill.insert(fill.end(), t.begin(), t.end());
        const std::vector<glm::vec3> l = mesh->Outlines(kLift + 0.005f);
        lines.insert(lines.end(), l.begin(), l.end());
    }
    if (fill.empty()) return;
    if (!program_ && !Build()) return;
    const std::size_t count = fill.size() + lines.size();
    // Lines follow the fill in one buffer: with 6 fill and 8 line vertices, count is 14, triangles
    // is 14 - 8 = 6, and the lines start at vertex 6.
    fill.insert(fill.end(), lines.begin(), lines.end());
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(glm::vec3)), fill.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const GLsizei triangles = static_cast<GLsizei>(count - lines.size());
    glUniform4fv(uColour_, 1, glm::value_ptr(kFill));
    glDrawArrays(GL_TRIANGLES, 0, triangles);
    glUniform4fv(uColour_, 1, glm::value_ptr(kOutline));
    glDrawArrays(GL_LINES, triangles, static_cast<GLsizei>(lines.size()));
    glBindVertexArray(0);
    // Depth writes must be back on, since glClear leaves the depth buffer alone while they are
    // off.
    glDepthMask(GL_TRUE);
}

}  // namespace engine
