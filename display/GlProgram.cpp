/*
 * Compiles a vertex and a fragment shader, links them into one program with "position" at
 * attribute 0, and keeps only the program name. Build frees any earlier program first, and every
 * failure leaves the name 0.
 */
#include "display/GlProgram.h"

#include "common/DiagLog.h"

namespace tv {

GlProgram::~GlProgram() {
    // Freed explicitly while the context is current; a leftover id dies with the context.
    program_ = 0;
}

GLuint GlProgram::Compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        TV_LOG(4, "GlProgram::Compile: shader does not compile: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource) {
    Free();
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (vs == 0 || fs == 0) {
        // Deleting shader name 0 does nothing, so deleting both here also covers the case where
        // only one failed.
        glDeleteShader(vs);
        glDeleteShader(fs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Attribute bindings take effect only at link time, so this must come before glLinkProgram.
    glBindAttribLocation(program_, 0, "position");
    glLinkProgram(program_);
    // Shaders attached to a program are only marked for deletion and stay alive as long as that
    // program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        TV_LOG(4, "GlProgram::Build: shader program does not link");
        Free();
        return false;
    }
    return true;
}

void GlProgram::Free() {
    if (program_ != 0) {
        glDeleteProgram(program_);
        program_ = 0;
    }
}

}  // namespace tv
