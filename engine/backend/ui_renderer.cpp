/*
 * Turns the frame's UI draw list into triangles and blends them over whatever the framebuffer
 * already holds. Init must succeed before Render, since it makes the programs, buffers and atlas
 * texture that Render binds. Each Render rebuilds the geometry, sends the changed atlas rows, then
 * walks the commands in order, setting scissor, program and texture as each one asks. Shutdown
 * deletes the GL objects, so the context must still be current then.
 */
#include "engine/backend/ui_renderer.h"

#include <epoxy/gl.h>

#include "engine/backend/gl_program.h"
#include "engine/backend/gl_renderer.h"
#include "engine/backend/shaders/shader_sources.h"
#include "engine/render/ui_mesh_builder.h"
#include "engine/ui/core/ui_draw_list.h"
#include "engine/ui/events/event_system.h"

namespace engine::backend {
struct UiRenderer::Impl {
    // Borrowed from Init's caller and used by Render to look up sprite textures, so it must
    // outlive the drawing.
    GlRenderer* textures = nullptr;
    GlProgram coverage, solid, textured;
    GLuint vao = 0, vbo = 0, ebo = 0, atlasTexture = 0;
    uint64_t atlasGeneration = 0;
    UIMeshBuilder builder;
    UIGeometry geometry;
    int drawCalls = 0;

    void UploadAtlas();
};

// Sends only the rows changed since the last upload, at full width: dirtyBegin 10 and dirtyEnd 14
// send 4 rows, read from byte 10 * size of the pixels.
void UiRenderer::Impl::UploadAtlas() {
    CoverageAtlas& atlas = builder.atlas();
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    // Rows are packed single bytes; GL's default alignment of 4 would misread a width that is not
    // a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (atlas.dirtyEnd() > atlas.dirtyBegin()) {
        const int y = atlas.dirtyBegin(), rows = atlas.dirtyEnd() - atlas.dirtyBegin();
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, atlas.size(), rows, GL_RED, GL_UNSIGNED_BYTE,
                        atlas.pixels().data() + static_cast<size_t>(y) * static_cast<size_t>(atlas.size()));
        atlas.MarkUploaded();
    }
}

UiRenderer::UiRenderer() : impl(std::make_unique<Impl>()) {}
UiRenderer::~UiRenderer() = default;

bool UiRenderer::Init(GlRenderer& textures) {
    impl->textures = &textures;
    // Separate programs rather than one with a branch: a software rasteriser would run every side.
    if (!impl->coverage.Build("ui coverage", shaders::kUiVertex, shaders::kUiCoverageFragment) ||
        !impl->solid.Build("ui solid", shaders::kUiVertex, shaders::kUiSolidFragment) ||
        !impl->textured.Build("ui texture", shaders::kUiVertex, shaders::kUiTextureFragment))
        return false;
    glGenVertexArrays(1, &impl->vao);
    glGenBuffers(1, &impl->vbo);
    glGenBuffers(1, &impl->ebo);
    glBindVertexArray(impl->vao);
    glBindBuffer(GL_ARRAY_BUFFER, impl->vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, r)));
    // The vertex array records this binding, so Render gets the index buffer back by binding the
    // array alone. It does not record GL_ARRAY_BUFFER, which Render binds again before uploading.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl->ebo);
    glBindVertexArray(0);

    const int size = impl->builder.atlas().size();
    glGenTextures(1, &impl->atlasTexture);
    glBindTexture(GL_TEXTURE_2D, impl->atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE,
                 impl->builder.atlas().pixels().data());
    // The whole image has just gone up, so the first Render need not send these rows again.
    impl->builder.atlas().MarkUploaded();
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void UiRenderer::Shutdown() {
    if (impl->vao) glDeleteVertexArrays(1, &impl->vao);
    if (impl->vbo) glDeleteBuffers(1, &impl->vbo);
    if (impl->ebo) glDeleteBuffers(1, &impl->ebo);
    if (impl->atlasTexture) glDeleteTextures(1, &impl->atlasTexture);
    // Zeroed names let a second Shutdown skip these deletes.
    impl->vao = impl->vbo = impl->ebo = impl->atlasTexture = 0;
    impl->coverage.Release();
    impl->solid.Release();
    impl->textured.Release();
}

int UiRenderer::drawCalls() const { return impl->drawCalls; }

bool UiRenderer::IsOverUI(Vector2 screenPoint) { return EventSystem::IsScreenPointOverUI(screenPoint); }

void UiRenderer::Render(int width, int height) {
    impl->drawCalls = 0;
    const std::vector<UIDrawItem> items = BuildUIDrawList();
    if (items.empty()) return;
    impl->builder.Build(items, impl->geometry);
    const UIGeometry& g = impl->geometry;
    if (g.commands.empty()) return;
    // Comes after Build, so atlas changes made while building reach the texture before the draws
    // sample it.
    impl->UploadAtlas();

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target's alpha does not drop: 0.5 drawn over an opaque
    // pixel gives 0.5 + 1.0 * 0.5 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const Vector2 screen{static_cast<float>(width), static_cast<float>(height)};
    // Uniforms belong to a program, so each of the three needs its own copy of the current size.
    for (GlProgram* p : {&impl->coverage, &impl->solid, &impl->textured}) {
        p->Use();
        p->Set("uScreen", screen);
        p->Set("uTexture", 0);
    }
    GlProgram* current = nullptr;
    glBindVertexArray(impl->vao);
    glBindBuffer(GL_ARRAY_BUFFER, impl->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(UIVertex)), g.vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.indices.size() * sizeof(uint32_t)),
                 g.indices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const UIDrawCommand& c : g.commands) {
        if (c.clipped) {
            glEnable(GL_SCISSOR_TEST);
            // Rounds outwards to keep partly covered pixels: a clip from 10.4 to 20.2 gives x0 10,
            // x1 21 and width 11. GL rejects a negative size, hence the max with 0.
            const int x0 = static_cast<int>(std::floor(c.clip.xMin())),
                      y0 = static_cast<int>(std::floor(c.clip.yMin()));
            const int x1 = static_cast<int>(std::ceil(c.clip.xMax())), y1 = static_cast<int>(std::ceil(c.clip.yMax()));
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // A texture takes precedence over the solid flag; a command with neither draws coverage
        // from the atlas.
        GlProgram* wanted = c.texture ? &impl->textured : c.solid ? &impl->solid : &impl->coverage;
        if (wanted != current) {
            wanted->Use();
            current = wanted;
        }
        glBindTexture(GL_TEXTURE_2D, c.texture ? impl->textures->TextureName(c.texture) : impl->atlasTexture);
        // With an index buffer bound, the last argument is a byte offset: firstIndex 6 becomes 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(c.firstIndex) * sizeof(uint32_t)));
        ++impl->drawCalls;
    }
    // Scissor and depth mask also govern glClear, so leaving them set would spoil a later clear.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace engine::backend
