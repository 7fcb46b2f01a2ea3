// What the OpenGL implementation itself manages at 1280x720, without the game's renderer: a
// frame of nothing but a clear and a swap, then full-screen passes of the kinds every game frame
// needs (a flat colour; a texture read; each with and without a depth test). Under the software
// renderer these set the floor under the window's frame time: the window's own benchmark
// (render_bench) cannot beat a frame made of the passes its picture needs.
// Run as render_bench is: without a display it starts itself again under xvfb-run with
// LIBGL_ALWAYS_SOFTWARE=1; `LP_NUM_THREADS=2 taskset -c 0,1 gl_floor_bench` for two cores.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "bench/virtual_display.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// One triangle over the whole view at depth 0.5.
const char* kVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
const char* kFlat = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = vec4(vUv, 0.5, 1.0); }
)";
const char* kTextured = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv); }
)";

GLuint Program(const char* fragment) {
    auto compile = [](GLenum type, const char* source) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragment));
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked ? program : 0;
}

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    bool Open(bool depth) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // The game's window asks for these two.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth ? 24 : 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, depth ? 8 : 0);
        window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                  SDL_WINDOW_OPENGL);
        if (!window) return false;
        context = SDL_GL_CreateContext(window);
        if (!context) return false;
        SDL_GL_SetSwapInterval(0);
        return true;
    }
    ~Window() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// Frames of a clear, `flat` flat passes and `textured` texture passes, then the swap.
void Floor(benchmark::State& state, bool depth, int flat, int textured) {
    Window w;
    if (!w.Open(depth)) {
        state.SkipWithError("no OpenGL 3.3 window");
        return;
    }
    const GLuint flatProgram = Program(kFlat), texturedProgram = Program(kTextured);
    if (!flatProgram || !texturedProgram) {
        state.SkipWithError("the shaders do not build");
        return;
    }
    GLuint vao = 0, texture = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    // A picture as large as the window, so every pixel reads a texel of its own.
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(i) * 2654435761u | 0xFF000000u;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glViewport(0, 0, kWidth, kHeight);
    if (depth) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }
    const GLbitfield clear = GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0u);
    auto frame = [&] {
        glClear(clear);
        glUseProgram(flatProgram);
        for (int i = 0; i < flat; ++i) glDrawArrays(GL_TRIANGLES, 0, 3);
        glUseProgram(texturedProgram);
        for (int i = 0; i < textured; ++i) glDrawArrays(GL_TRIANGLES, 0, 3);
        SDL_GL_SwapWindow(w.window);
    };
    for (int i = 0; i < 10; ++i) frame();
    for (auto _ : state) frame();
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    glDeleteTextures(1, &texture);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(flatProgram);
    glDeleteProgram(texturedProgram);
}

void BM_ClearAndSwap(benchmark::State& s) { Floor(s, true, 0, 0); }
void BM_OneFlatPass(benchmark::State& s) { Floor(s, true, 1, 0); }
void BM_FourFlatPasses(benchmark::State& s) { Floor(s, true, 4, 0); }
void BM_OneTexturedPass(benchmark::State& s) { Floor(s, true, 0, 1); }
void BM_FlatThenTexturedPass(benchmark::State& s) { Floor(s, true, 1, 1); }
void BM_OneFlatPassNoDepthBuffer(benchmark::State& s) { Floor(s, false, 1, 0); }
void BM_OneTexturedPassNoDepthBuffer(benchmark::State& s) { Floor(s, false, 0, 1); }
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_OneFlatPass)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_FourFlatPasses)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_OneTexturedPass)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_FlatThenTexturedPass)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_OneFlatPassNoDepthBuffer)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_OneTexturedPassNoDepthBuffer)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
