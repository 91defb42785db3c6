/*
 * Turns a vertex and a fragment source into a linked GL program: the stages are compiled in turn,
 * then linked, and a failure at either step ends in 0 with the driver's log in `error`.
 */
#include "engine/render/gl/ShaderProgram.h"

namespace engine {

namespace {

GLuint Compile(GLenum type, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = log;
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GLuint ShaderProgram::Build(const char* vertexSource, const char* fragmentSource,
                            std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    // Skipped when the vertex stage failed, so that stage's log stays in `error`.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
    GLuint program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            error = log;
            glDeleteProgram(program);
            program = 0;
        }
    }
    // A shader still attached to a live program is just marked here and goes when the program
    // does; otherwise it is freed at once.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return program;
}

}  // namespace engine
