/*
 * Compiles a vertex and a fragment shader, links them into one GL program and feeds it uniforms by
 * name. Build must succeed before Use has a program to make current, and Use must come before Set,
 * because glUniform calls write to the current program while Location looks names up in this
 * object's own. Looked-up locations stay cached until Release.
 */
#include "engine/backend/gl_program.h"

#include <epoxy/gl.h>

#include <vector>

#include "engine/base/log.h"

namespace engine::backend {
namespace {

// Returns 0 on failure, after logging the driver's message and deleting the shader.
GLuint Compile(std::string_view name, GLenum type, std::string_view source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.data();
    // A string_view need not end in a zero byte, so its length is passed explicitly.
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint logLength = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
        // At least one zeroed byte, so an empty log still reads as a terminated string.
        std::vector<char> log(static_cast<size_t>(std::max(logLength, 1)));
        glGetShaderInfoLog(shader, logLength, nullptr, log.data());
        Log::Error("Shader " + std::string(name) + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " does not compile: " + std::string(log.data()));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

void GlProgram::Release() {
    if (program) glDeleteProgram(program);
    program = 0;
    locations.clear();
}

bool GlProgram::Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is merely marked here; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint logLength = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
        std::vector<char> log(static_cast<size_t>(std::max(logLength, 1)));
        glGetProgramInfoLog(program, logLength, nullptr, log.data());
        Log::Error("Shader " + std::string(name) + " does not link: " + std::string(log.data()));
        glDeleteProgram(program);
        program = 0;
        return false;
    }
    return true;
}

void GlProgram::Use() const { glUseProgram(program); }

// A name the linker dropped gives -1, which is cached too; GL ignores uniform writes to -1.
int GlProgram::Location(const char* uniform) {
    auto it = locations.find(uniform);
    if (it != locations.end()) return it->second;
    const int loc = glGetUniformLocation(program, uniform);
    locations.emplace(uniform, loc);
    return loc;
}

void GlProgram::Set(const char* u, int v) { glUniform1i(Location(u), v); }
void GlProgram::Set(const char* u, float v) { glUniform1f(Location(u), v); }
void GlProgram::Set(const char* u, Vector2 v) { glUniform2f(Location(u), v.x, v.y); }
void GlProgram::Set(const char* u, Vector3 v) { glUniform3f(Location(u), v.x, v.y, v.z); }
void GlProgram::Set(const char* u, Vector4 v) { glUniform4f(Location(u), v.x, v.y, v.z, v.w); }
void GlProgram::Set(const char* u, Color c) { glUniform4f(Location(u), c.r, c.g, c.b, c.a); }
void GlProgram::Set(const char* u, const Matrix4x4& m) { glUniformMatrix4fv(Location(u), 1, GL_FALSE, m.m); }
// Vector4 must stay four packed floats, since the array is handed over as count * 4 floats.
void GlProgram::SetArray(const char* u, const Vector4* values, int count) {
    glUniform4fv(Location(u), count, reinterpret_cast<const float*>(values));
}

}  // namespace engine::backend
