// Draws the walkable polygons of a world's navigation meshes over its scene, for a
// designer to see where walkers can go (`homeday --screenshot ... --show-navmesh`):
// translucent fill, polygon outlines, depth-tested against the scene.
#pragma once

#include <GLES3/gl3.h>
#include <glm/glm.hpp>

namespace engine {

class World;

class NavMeshPainter {
  public:
    NavMeshPainter() = default;
    ~NavMeshPainter();
    NavMeshPainter(const NavMeshPainter&) = delete;
    NavMeshPainter& operator=(const NavMeshPainter&) = delete;

    void Draw(const World& world, const glm::mat4& viewProjection);
    // The GL context went away: drop the names without deleting them.
    void ForgetGpuObjects();

  private:
    bool Build();
    GLuint program_ = 0;
    GLuint vao_ = 0;
    GLuint buffer_ = 0;
    GLint uViewProjection_ = -1;
    GLint uColour_ = -1;
};

}  // namespace engine
