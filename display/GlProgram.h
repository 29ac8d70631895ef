#pragma once

#include <GLES2/gl2.h>

namespace tv {

// A linked vertex and fragment shader pair; needs a current context to build and to free.
class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool Build(const char* vertexSource, const char* fragmentSource);
    void Free();
    GLuint Id() const { return program_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    GLint Attribute(const char* name) const { return glGetAttribLocation(program_, name); }

  private:
    static GLuint Compile(GLenum type, const char* source);
    GLuint program_ = 0;
};

}  // namespace tv
