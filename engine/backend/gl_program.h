#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/math/matrix4x4.h"
#include "engine/math/vector.h"

namespace engine::backend {

// A linked GLSL program with cached uniform locations. Needs a current GL context.
class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    // Frees nothing: GL objects go with their context. Release frees the program early.
    ~GlProgram() = default;
    // With the context current.
    void Release();

    // Compiles and links; false (with the compiler's message logged) on failure.
    bool Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource);
    void Use() const;
    unsigned id() const { return program; }

    void Set(const char* uniform, int v);
    void Set(const char* uniform, float v);
    void Set(const char* uniform, Vector2 v);
    void Set(const char* uniform, Vector3 v);
    void Set(const char* uniform, Vector4 v);
    void Set(const char* uniform, Color c);
    void Set(const char* uniform, const Matrix4x4& m);
    void SetArray(const char* uniform, const Vector4* values, int count);

private:
    int Location(const char* uniform);
    unsigned program = 0;
    std::unordered_map<std::string, int> locations;
};

}  // namespace engine::backend
