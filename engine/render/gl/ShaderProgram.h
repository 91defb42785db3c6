// Compiling and linking one GLSL ES 3.00 program from its two stages.
#pragma once

#include <string>

#include <GLES3/gl3.h>

namespace engine {

class ShaderProgram {
  public:
    // The linked program, or 0 with the compiler's or linker's words in `error`.
    static GLuint Build(const char* vertexSource, const char* fragmentSource, std::string& error);
};

}  // namespace engine
