// The 3D renderer. Per camera: gather the frame (engine/render does the batching, culling and
// ordering), upload every instance matrix of the frame into one stream buffer, draw the sun's
// shadow map from the casters, then the sky, the opaque batches nearest first (so hidden
// pixels are rejected before shading), the transparent renderers farthest first and the
// particles as camera-facing quads.
//
// The surface shader is compiled in variants, one per set of features a batch needs (lighting,
// shadows, a texture, fog, point lights, two sides), because a software rasteriser pays for
// every instruction of every pixel, used or not. The sky's gradient is worked out per vertex of
// a coarse screen grid for the same reason. Meshes and textures are uploaded on first use and
// again when their version changes; GL objects of meshes and textures that are gone are freed
// by CollectGarbage.
//
// What a frame spends follows RenderQuality, read every frame: the shadow map's size and
// whether there is one at all, one shadow lookup or four, the fog's share per vertex or per
// pixel, the sky's gradient or a flat clear. Below full render scale the cameras draw into a
// smaller target that is scaled up to the window before the UI is drawn over it at full size.
#include "engine/backend/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/backend/gl_program.h"
#include "engine/backend/shaders/shader_sources.h"
#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_quality.h"

namespace engine::backend {
namespace {

// Four columns by 24 rows of two triangles each: 4 * 24 * 6 = 576 vertices.
constexpr int kSkyColumns = 4, kSkyRows = 24;

// Surface shader features.
enum Feature : int {
    // One bit each, so a combination is a plain int that keys the surfaces map: kLit | kFog is 1 +
    // 8 = 9.
    kLit = 1,
    kShadows = 2,
    kTexture = 4,
    kFog = 8,
    kPoints = 16,
    kTwoSided = 32,
    // Four filtered compares a texel and a half apart instead of one: softer shadow edges.
    kSoftShadows = 64,
    // The fog's share worked out per vertex instead of per pixel.
    kVertexFog = 128,
};

// 36 bytes a vertex: position at 0, normal at 12, uv at 24, colour at 32. Upload describes this
// layout to GL through offsetof and sizeof.
struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

// 24 bytes a vertex: position at 0, uv at 12, colour at 20.
struct ParticleVertex {
    float position[3];
    float uv[2];
    uint8_t color[4];
};

// Clamps, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.7 gives 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
Vector3 Rgb(Color c) { return {c.r, c.g, c.b}; }

// What GL holds for one mesh id. The names stay the same when the mesh changes; Upload replaces
// the contents of the buffers.
struct MeshGpu {
    GLuint vao = 0, vbo = 0, ebo = 0;
    // The shadow pass needs positions only: indices with coincident corners welded, so a
    // cube's shadow costs 8 vertices instead of 24.
    GLuint shadowVao = 0, shadowEbo = 0;
    // Serves both index buffers, since welding changes indices but never their number.
    GLsizei indexCount = 0;
    uint64_t version = 0;
    // Weak, so the cache does not keep a mesh alive; CollectGarbage frees the entry once this has
    // expired.
    std::weak_ptr<Mesh> owner;
    // Remembers the outcome of Validate for this version, so a bad mesh is not checked again on
    // each draw.
    bool valid = false;
};

struct TextureGpu {
    GLuint name = 0;
    uint64_t version = 0;
    std::weak_ptr<Texture> owner;
};

// GL ignores the name 0 in these calls, so an entry that never got its objects can be deleted too.
void DeleteMesh(MeshGpu& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteVertexArrays(1, &m.shadowVao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    glDeleteBuffers(1, &m.shadowEbo);
}

void SetBlend(MaterialBlend blend) {
    if (blend == MaterialBlend::Additive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

// The renderer's state. RenderCamera refills frame and instanceData for one camera, and the
// drawing methods read them from here, so they are meaningful only within that call. The caches
// (surfaces, meshes, textures, the shadow map) outlive it. Each method that touches GL needs the
// context current.
struct GlRenderer::Impl {
    struct Surface {
        GlProgram program;
        // The camera pass whose frame-wide uniforms the program holds.
        uint64_t pass = 0;
    };

    // Keyed by Feature bits. Held by pointer because GlProgram can be neither copied nor moved.
    std::map<int, std::unique_ptr<Surface>> surfaces;
    // Feature sets that failed to build, so the compile and its error message are not repeated on
    // each draw.
    std::set<int> brokenSurfaces;
    GlProgram depth, sky, particle;
    GLuint skyVao = 0, skyVbo = 0;
    GLsizei skyVertexCount = 0;
    GLuint instanceVbo = 0;
    // Bytes last allocated for instanceVbo; it grows and never shrinks until Shutdown.
    GLsizeiptr instanceCapacity = 0;
    GLuint particleVao = 0, particleVbo = 0, particleEbo = 0;
    // Quads the index buffer covers, not the number drawn.
    size_t particleQuadCapacity = 0;
    GLuint shadowFbo = 0, shadowTexture = 0;
    // Texels a side the shadow map holds now (the frame's quality may ask for another size).
    int shadowSize = 0;
    // Mirrors the filter set on shadowTexture; Init sets GL_LINEAR, the value this starts with.
    GLint shadowFilter = GL_LINEAR;
    // The smaller target the 3D scene is drawn into below full render scale, then scaled up.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int sceneWidth = 0, sceneHeight = 0;
    // The framebuffer the cameras draw into this frame: 0 (the window) or sceneFbo.
    GLuint targetFbo = 0;
    // What the shadow map holds, to skip drawing it again when nothing changed.
    uint64_t shadowHash = 0;
    GLuint whiteTexture = 0;
    // References into these maps survive later insertions, so the pointer Upload returns holds
    // until CollectGarbage or Shutdown erases the entry.
    std::unordered_map<uint64_t, MeshGpu> meshes;
    std::unordered_map<uint64_t, TextureGpu> textures;
    // Ids already warned about: one warning per mesh, even when later versions are bad as well.
    std::set<uint64_t> badMeshes;
    RenderFrameBuilder builder;
    RenderFrame frame;
    // Goes up by one per camera. The first camera is 1, so a new Surface, at 0, counts as out of
    // date and gets its frame-wide uniforms.
    uint64_t pass = 0;
    // Members rather than locals, so their storage is reused from camera to camera.
    std::vector<Matrix4x4> instanceData;
    std::vector<ParticleVertex> particleVertices;
    RenderStats stats;

    bool Init();
    void Shutdown();
    MeshGpu* Upload(const std::shared_ptr<Mesh>& mesh);
    GLuint Texture(const std::shared_ptr<engine::Texture>& texture);
    void BindInstances(const MeshGpu& gpu, size_t firstInstance, bool shadowPass = false);
    // width x height: the target's pixels; scale: of the target to the window (camera rectangles
    // are in window pixels).
    void RenderCamera(const Camera& camera, int width, int height, float scale);
    bool UseSceneTarget(int width, int height);
    void ResizeShadowMap(int size);
    void DrawSky();
    void DrawShadowMap(const std::vector<size_t>& shadowOffsets);
    uint64_t ShadowHash() const;
    Surface* SurfaceFor(int features);
    GlProgram* UseSurface(const Material& material, bool receiveShadows);
    void DrawParticles();
};

// False when a shader does not build. An incomplete shadow framebuffer is not a failure: it leaves
// shadowFbo at 0 and the game runs without shadows.
bool GlRenderer::Impl::Init() {
    if (!depth.Build("depth", shaders::kShadowVertex, shaders::kShadowFragment) ||
        !sky.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment) ||
        !particle.Build("particle", shaders::kParticleVertex, shaders::kParticleFragment))
        return false;
    // The variants the game's scenes commonly need, so a first frame does not stall on compiles.
    for (int features : {kLit | kShadows | kSoftShadows | kFog, kLit | kShadows | kFog, kLit | kFog, int{kFog},
                         kLit | kShadows, int{kLit}, kLit | kFog | kVertexFog, kFog | kVertexFog})
        if (!SurfaceFor(features)) return false;
    glGenBuffers(1, &instanceVbo);

    std::vector<float> grid;
    for (int row = 0; row < kSkyRows; ++row)
        for (int col = 0; col < kSkyColumns; ++col) {
            // The cell's edges in clip space, -1 to 1. Column 0 spans x from -1 to -0.5; row 0
            // spans y from -1 to about -0.917.
            const float x0 = -1.0f + 2.0f * col / kSkyColumns, x1 = -1.0f + 2.0f * (col + 1) / kSkyColumns;
            const float y0 = -1.0f + 2.0f * row / kSkyRows, y1 = -1.0f + 2.0f * (row + 1) / kSkyRows;
            // Two triangles that share the diagonal from (x0, y0) to (x1, y1).
            grid.insert(grid.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
        }
    skyVertexCount = static_cast<GLsizei>(grid.size() / 2);
    glGenVertexArrays(1, &skyVao);
    glGenBuffers(1, &skyVbo);
    glBindVertexArray(skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)), grid.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleVbo);
    glGenBuffers(1, &particleEbo);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE maps bytes 0..255 to 0..1 in the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
    // The element buffer binding belongs to the vertex array, so it is made while particleVao is
    // bound. DrawParticles relies on it and fills the index buffer without binding it by name.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleEbo);
    glBindVertexArray(0);

    glGenTextures(1, &shadowTexture);
    // Allocates the store and leaves shadowTexture bound, which the parameter calls below depend
    // on. shadowSize is 0 here, so the call does not return early.
    ResizeShadowMap(RenderFrame::kShadowMapSize);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Outside the map nothing is shadowed.
    const float border[4] = {1, 1, 1, 1};
    // The border's depth of 1 passes the comparison below for a reference up to 1, so lookups
    // beyond the map come out lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    // Sampling returns the result of a comparison instead of a depth: against a stored 0.5, a
    // reference of 0.4 gives 1 (lit) and 0.6 gives 0 (shadowed).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // There is no colour attachment, and OpenGL 3.3 calls such a framebuffer incomplete unless its
    // draw and read buffers are both none.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::Warning("Shadow map framebuffer is incomplete; shadows are off");
        glDeleteFramebuffers(1, &shadowFbo);
        // Zero is the "no shadows" signal that RenderCamera and UseSurface both test.
        shadowFbo = 0;
    }

    // Bound wherever Texture is asked for a missing or empty image.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// Needs the context still current. The names, sizes and capacities go back to zero so that a later
// Init allocates afresh instead of trusting stores that are gone.
void GlRenderer::Impl::Shutdown() {
    for (auto& [id, m] : meshes) DeleteMesh(m);
    meshes.clear();
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.name);
    textures.clear();
    for (auto& [features, s] : surfaces) s->program.Release();
    surfaces.clear();
    depth.Release();
    sky.Release();
    particle.Release();
    const GLuint arrays[] = {skyVao, particleVao};
    glDeleteVertexArrays(2, arrays);
    const GLuint buffers[] = {skyVbo, instanceVbo, particleVbo, particleEbo};
    glDeleteBuffers(4, buffers);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    if (sceneColor) glDeleteRenderbuffers(1, &sceneColor);
    if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
    sceneFbo = sceneColor = sceneDepth = 0;
    sceneWidth = sceneHeight = 0;
    // Left at its old value, ResizeShadowMap would return early in the next Init and the new
    // texture would get no store.
    shadowSize = 0;
    if (whiteTexture) glDeleteTextures(1, &whiteTexture);
    skyVao = skyVbo = instanceVbo = particleVao = particleVbo = particleEbo = shadowFbo = shadowTexture = whiteTexture =
        0;
    instanceCapacity = 0;
    particleQuadCapacity = 0;
    shadowHash = 0;
    // Lets go of the meshes and materials the last camera's frame still shares.
    frame = RenderFrame{};
}

// Returns the mesh's GL objects, uploading when the version differs from the cached one, or null
// when the mesh fails Validate. An upload leaves no vertex array bound, so callers run
// BindInstances after it, not before.
MeshGpu* GlRenderer::Impl::Upload(const std::shared_ptr<Mesh>& mesh) {
    MeshGpu& gpu = meshes[mesh->Id()];
    // The usual path: an unchanged mesh costs one lookup, and one known to be bad returns null
    // without another Validate.
    if (gpu.vao && gpu.version == mesh->Version()) return gpu.valid ? &gpu : nullptr;
    // The attribute layout is set up once per mesh. Later versions refill the same buffers, so the
    // vertex arrays stay correct.
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, color)));
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // Slots 4 to 7 take the four parts of the model matrix. A divisor of 1 advances them per
        // instance instead of per vertex; BindInstances sets their pointers, as the offset differs
        // from draw to draw.
        for (int i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(4 + i);
            glVertexAttribDivisor(4 + i, 1);
        }
        // Recorded in gpu.vao, so it has to happen before another vertex array is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);

        // Shares vbo and its 36-byte stride but reads the position alone, with an index buffer of
        // its own.
        glGenVertexArrays(1, &gpu.shadowVao);
        glGenBuffers(1, &gpu.shadowEbo);
        glBindVertexArray(gpu.shadowVao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        for (int i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(4 + i);
            glVertexAttribDivisor(4 + i, 1);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.shadowEbo);
        glBindVertexArray(0);
    }
    gpu.owner = mesh;
    // Stored before validation on purpose of the check at the top: a bad version is then
    // remembered and not examined again until the mesh changes.
    gpu.version = mesh->Version();
    const std::string problem = mesh->Validate();
    gpu.valid = problem.empty();
    if (!gpu.valid) {
        if (badMeshes.insert(mesh->Id()).second)
            Log::Warning("Mesh " + (mesh->name.empty() ? std::string("(unnamed)") : mesh->name) +
                         " is not drawn: " + problem);
        return nullptr;
    }
    std::vector<MeshVertex> vertices(mesh->positions.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vector3 p = mesh->positions[i];
        // An empty array means a default: normal straight up, uv zero, colour white. An array that
        // is not empty must have an entry for each position.
        const Vector3 n = mesh->normals.empty() ? Vector3{0, 1, 0} : mesh->normals[i];
        const Vector2 uv = mesh->uvs.empty() ? Vector2{} : mesh->uvs[i];
        const Color c = mesh->colors.empty() ? Color::white() : mesh->colors[i];
        vertices[i] = {
            {p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
    }
    // Each corner's first vertex stands for every vertex at the same place.
    std::vector<uint32_t> welded(mesh->indices.size());
    {
        // Maps a hash of the position's bits to the first vertex seen there. For positions A, B, A
        // the remap is 0, 1, 0, so an index of 2 becomes 0 in the shadow pass.
        std::unordered_map<uint64_t, uint32_t> first;
        std::vector<uint32_t> remap(mesh->positions.size());
        for (uint32_t i = 0; i < mesh->positions.size(); ++i) {
            const Vector3 p = mesh->positions[i];
            uint32_t bits[3];
            // The raw bits are hashed, so 0.0 and -0.0 get different keys and are normally left
            // unwelded; that costs some sharing, not correctness.
            std::memcpy(bits, &p, sizeof(bits));
            const uint64_t key = (uint64_t{bits[0]} * 0x9E3779B97F4A7C15ull) ^
                                 (uint64_t{bits[1]} * 0xC2B2AE3D27D4EB4Full) ^
                                 (uint64_t{bits[2]} * 0x165667B19E3779F9ull);
            auto [it, inserted] = first.try_emplace(key, i);
            // Equal keys do not prove equal positions. On a collision the vertex keeps its own
            // index, otherwise a corner would jump to an unrelated place.
            remap[i] = !inserted && mesh->positions[it->second] == p ? it->second : i;
        }
        for (size_t i = 0; i < welded.size(); ++i) welded[i] = remap[mesh->indices[i]];
    }
    // With this vertex array bound, GL_ELEMENT_ARRAY_BUFFER means gpu.ebo; after the switch to
    // shadowVao below, the same target means gpu.shadowEbo.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(gpu.shadowVao);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(welded.size() * sizeof(uint32_t)), welded.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh->indices.size());
    return &gpu;
}

// Returns the GL name, uploading first if the texture is new or its version changed. An upload
// binds the texture on whichever unit is active, so callers select the unit beforehand and bind
// the returned name themselves.
GLuint GlRenderer::Impl::Texture(const std::shared_ptr<engine::Texture>& texture) {
    // A texture with no pixels counts as missing; both get the white one.
    if (!texture || texture->width() <= 0) return whiteTexture;
    TextureGpu& gpu = textures[texture->Id()];
    if (gpu.name && gpu.version == texture->Version()) return gpu.name;
    if (!gpu.name) glGenTextures(1, &gpu.name);
    gpu.owner = texture;
    gpu.version = texture->Version();
    glBindTexture(GL_TEXTURE_2D, gpu.name);
    // Rows are packed with no padding between them, whatever alignment was set before.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows arrive top first; the texture's v runs upwards, so the first row is v = 1.
    std::vector<uint8_t> flipped(texture->pixels().size());
    // Four bytes a pixel. With a height of 4, row 0 of the copy is row 3 of the source.
    const size_t row = static_cast<size_t>(texture->width()) * 4;
    for (int y = 0; y < texture->height(); ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * row],
                    &texture->pixels()[static_cast<size_t>(texture->height() - 1 - y) * row], row);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
    // Filter and wrap are read during an upload alone, so a change to them reaches GL together
    // with a new version.
    const bool point = texture->filter == TextureFilter::Point;
    // GL_LINEAR_MIPMAP_LINEAR needs the full chain of levels; without it the texture would be
    // incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = texture->wrap == TextureWrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return gpu.name;
}

// Binds the mesh's vertex array and points slots 4 to 7 at firstInstance in the shared buffer.
// OpenGL 3.3 has no base instance for draws, so the start goes into the pointers: with 64-byte
// matrices, instance 10 starts at byte 640 and its third part at 672. The array stays bound for
// the draw that follows.
void GlRenderer::Impl::BindInstances(const MeshGpu& gpu, size_t firstInstance, bool shadowPass) {
    glBindVertexArray(shadowPass ? gpu.shadowVao : gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t base = firstInstance * sizeof(Matrix4x4);
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                              reinterpret_cast<void*>(base + static_cast<size_t>(i) * 4 * sizeof(float)));
}

// Finds or builds the program for a set of features; null when that set does not compile or link.
GlRenderer::Impl::Surface* GlRenderer::Impl::SurfaceFor(int features) {
    if (auto it = surfaces.find(features); it != surfaces.end()) return it->second.get();
    if (brokenSurfaces.count(features)) return nullptr;
    auto s = std::make_unique<Surface>();
    // GLSL wants #version ahead of everything but comments and white space, so it is put here,
    // before the defines, and the shader sources must not carry one.
    std::string defines = "#version 330 core\n";
    if (features & kLit) defines += "#define LIT\n";
    if (features & kShadows) defines += "#define SHADOWS\n";
    if (features & kSoftShadows) defines += "#define SOFT_SHADOWS\n";
    if (features & kTexture) defines += "#define TEXTURE\n";
    if (features & kFog) defines += "#define FOG\n";
    if (features & kPoints) defines += "#define POINTS\n";
    if (features & kTwoSided) defines += "#define TWO_SIDED\n";
    if (features & kVertexFog) defines += "#define VERTEX_FOG\n";
    if (!s->program.Build("surface", defines + shaders::kSurfaceVertex, defines + shaders::kSurfaceFragment)) {
        brokenSurfaces.insert(features);
        return nullptr;
    }
    return surfaces.emplace(features, std::move(s)).first->second.get();
}

// Makes the program for this material current, with its uniforms, texture and culling set; null
// when its variant failed to build, and the caller then skips the draw. It reads frame, so
// RenderCamera must have gathered it.
GlProgram* GlRenderer::Impl::UseSurface(const Material& m, bool receiveShadows) {
    int features = 0;
    if (!m.unlit) features |= kLit;
    // Contains the same sun and framebuffer tests as RenderCamera's decision to draw the map, so
    // the shadow variant is not chosen in a pass that has no map.
    if (!m.unlit && receiveShadows && frame.hasSun && frame.sunShadows && shadowFbo) {
        features |= kShadows;
        // A soft light's map is filtered either way; the quality decides on one lookup or four.
        if (frame.softShadows && RenderQuality::Current().softShadows) features |= kSoftShadows;
    }
    if (m.mainTexture) features |= kTexture;
    // kVertexFog always comes along with kFog, never alone.
    if (frame.environment.fog) features |= RenderQuality::Current().pixelFog ? kFog : kFog | kVertexFog;
    if (!m.unlit && !frame.pointLights.empty()) features |= kPoints;
    if (!m.unlit && m.doubleSided) features |= kTwoSided;
    Surface* found = SurfaceFor(features);
    if (!found) return nullptr;
    Surface& s = *found;
    GlProgram& p = s.program;
    p.Use();
    // Uniforms stay with their program, so a second batch of the same variant under the same
    // camera skips this block.
    if (s.pass != pass) {
        // Frame-wide values, once per program per camera.
        s.pass = pass;
        const EnvironmentSettings& env = frame.environment;
        // From clip space to the shadow map's 0..1 texture space.
        Matrix4x4 toTexture = Matrix4x4::Translate({0.5f, 0.5f, 0.5f}) * Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
        p.Set("uViewProjection", frame.camera.viewProjection);
        // The scale and shift take -1 to 0 and 1 to 1 on each axis: -1 * 0.5 + 0.5 = 0.
        p.Set("uShadowMatrix", toTexture * frame.shadowViewProjection);
        p.Set("uNormalBias", 0.04f);
        p.Set("uShadowStrength", frame.shadowStrength);
        p.Set("uToSun", frame.toSun);
        // Without a sun the colour is black, so a value from an earlier camera does not linger.
        p.Set("uSunColor", frame.hasSun ? Rgb(frame.sunColor) : Vector3{});
        p.Set("uAmbient", Rgb(env.ambientLight));
        p.Set("uCameraPosition", frame.camera.position);
        p.Set("uCameraForward", frame.camera.forward);
        // The start and the reciprocal of the length: 20 to 120 gives (20, 0.01). The floor of
        // 1e-3 avoids dividing by zero when both distances are equal and keeps the factor positive
        // when they are reversed.
        p.Set("uFog", Vector2{env.fogStartDistance, 1.0f / std::max(env.fogEndDistance - env.fogStartDistance, 1e-3f)});
        p.Set("uFogColor", Rgb(env.fogColor));
        // Texture units, not texture names: the material's texture on unit 0, the shadow map on
        // unit 1, where RenderCamera binds it.
        p.Set("uTexture", 0);
        p.Set("uShadowMap", 1);
        if (features & kPoints) {
            // Room for four lights, so frame.pointLights must hold no more than that.
            Vector4 position[4], color[4], direction[4];
            const int count = static_cast<int>(frame.pointLights.size());
            for (int i = 0; i < count; ++i) {
                const PointLightData& l = frame.pointLights[static_cast<size_t>(i)];
                // The fourth component carries a scalar along: the range here, the cosine of the
                // spot below.
                position[i] = {l.position.x, l.position.y, l.position.z, l.range};
                color[i] = {l.color.r, l.color.g, l.color.b, 1};
                direction[i] = {l.direction.x, l.direction.y, l.direction.z, l.spotCos};
            }
            p.Set("uPointCount", count);
            p.SetArray("uPointPositionRange", position, count);
            p.SetArray("uPointColor", color, count);
            p.SetArray("uPointDirectionCos", direction, count);
        }
    }
    // From here on the values belong to the material and are set on each call.
    p.Set("uColor", m.color);
    p.Set("uEmission", Rgb(m.emission));
    if (features & kTexture) {
        p.Set("uUvScaleOffset",
              Vector4{m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y});
        // Selected before Texture runs, because an upload binds on the active unit and would
        // otherwise replace the shadow map on unit 1.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, Texture(m.mainTexture));
    }
    // Culling follows the material even when it is unlit, although the kTwoSided variant is for
    // lit ones.
    if (m.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    return &p;
}

// Fingerprint of what the shadow pass draws: the sun's matrix and, for each batch with casters,
// the mesh, its version, its culling and its matrices. Anything new that affects the map's depth
// must be mixed in here, or a stale map is kept. The same casters in another order hash
// differently, which costs one redraw.
uint64_t GlRenderer::Impl::ShadowHash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t bytes) {
        const auto* p = static_cast<const uint8_t*>(data);
        // Takes whole 8-byte words and would skip a shorter tail; the inputs here are matrices and
        // 64-bit ids, so there is none.
        for (size_t i = 0; i + 8 <= bytes; i += 8) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            h = (h ^ word) * 0x100000001B3ull;
            // Multiplication carries changes upwards only; this folds high bits back into the low
            // ones.
            h ^= h >> 29;
        }
    };
    mix(frame.shadowViewProjection.m, sizeof(frame.shadowViewProjection.m));
    for (const RenderBatch& b : frame.opaque) {
        if (b.shadowInstances.empty()) continue;
        const uint64_t ids[3] = {b.mesh->Id(), b.mesh->Version(), b.material->doubleSided ? 1ull : 0ull};
        mix(ids, sizeof(ids));
        mix(b.shadowInstances.data(), b.shadowInstances.size() * sizeof(Matrix4x4));
    }
    return h | 1;  // never 0, the value of "nothing drawn yet"
}

// Draws the casters' depth from the sun. shadowOffsets runs parallel to frame.opaque, and the
// matrices must already be in instanceVbo. It changes the viewport, scissor and culling, which
// RenderCamera sets again for its own drawing.
void GlRenderer::Impl::DrawShadowMap(const std::vector<size_t>& shadowOffsets) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    // glClear obeys the scissor, so a leftover rectangle would leave old depth around it.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // A depth clear is ignored while depth writes are off, so this goes before glClear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Faces turned to the sun go into the map (back faces lie behind them); the offset keeps
    // lit faces from shadowing themselves.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    depth.Use();
    depth.Set("uViewProjection", frame.shadowViewProjection);
    for (size_t i = 0; i < frame.opaque.size(); ++i) {
        const RenderBatch& b = frame.opaque[i];
        if (b.shadowInstances.empty()) continue;
        MeshGpu* gpu = Upload(b.mesh);
        if (!gpu) continue;
        // A double-sided sheet may turn its back to the sun and must still cast.
        if (b.material->doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        BindInstances(*gpu, shadowOffsets[i], true);
        glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.shadowInstances.size()));
        ++stats.drawCalls;
        stats.shadowCasters += static_cast<int>(b.shadowInstances.size());
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Back to the camera's target, which is sceneFbo below full scale and not always the window.
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
    ++stats.shadowPasses;
}

// Runs between the opaque and the transparent draws: the opaque depth limits it to uncovered
// pixels, and the transparent surfaces can then blend over it.
void GlRenderer::Impl::DrawSky() {
    const EnvironmentSettings& env = frame.environment;
    // After the opaque pass, at the far plane: only pixels nothing else covers are shaded.
    glEnable(GL_DEPTH_TEST);
    // The cleared depth is 1, the far plane's own value, so a strict GL_LESS would reject the
    // whole sky.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    sky.Use();
    // Takes the grid's clip-space points back to world space.
    sky.Set("uInverseViewProjection", frame.camera.viewProjection.Inverse());
    sky.Set("uTop", Rgb(env.skyTopColor));
    sky.Set("uHorizon", Rgb(env.skyHorizonColor));
    sky.Set("uGround", Rgb(env.skyGroundColor));
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, skyVertexCount);
    ++stats.drawCalls;
    ++stats.skyPasses;
}

// Gives the map a new store when the size differs. Filter, border and comparison belong to the
// texture object, and its framebuffer attachment stays too, so neither is set again.
void GlRenderer::Impl::ResizeShadowMap(int size) {
    if (size == shadowSize) return;
    shadowSize = size;
    // The new store holds no shadows; zero matches no hash, so the next comparison draws the map.
    shadowHash = 0;
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    // Float depth without stencil: the software rasteriser's quickest depth format to redraw and sample.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
}

// Binds the smaller target, creating or resizing it as needed. On false the window's framebuffer
// is bound instead, and RenderScene goes on at full size.
bool GlRenderer::Impl::UseSceneTarget(int width, int height) {
    if (sceneFbo && width == sceneWidth && height == sceneHeight) {
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        return true;
    }
    // The names are made once; a new size just gives the same renderbuffers new storage.
    if (!sceneFbo) {
        glGenFramebuffers(1, &sceneFbo);
        glGenRenderbuffers(1, &sceneColor);
        glGenRenderbuffers(1, &sceneDepth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    // Depth with stencil, as the window's: the two clear together (see the clears in RenderCamera).
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("The scaled scene target is incomplete; the scene is drawn at full size");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &sceneFbo);
        glDeleteRenderbuffers(1, &sceneColor);
        glDeleteRenderbuffers(1, &sceneDepth);
        sceneFbo = sceneColor = sceneDepth = 0;
        sceneWidth = sceneHeight = -1;  // not tried again at this size
        return false;
    }
    sceneWidth = width;
    sceneHeight = height;
    return true;
}

// Draws one camera into the framebuffer bound by the caller. The order matters: gather, upload the
// matrices, shadow map, clear, opaque, sky, transparent, particles. The shadow pass switches
// framebuffer and viewport, so it is finished before the camera's own are set.
void GlRenderer::Impl::RenderCamera(const Camera& camera, int width, int height, float scale) {
    // Makes each surface program out of date, so it takes this camera's uniforms at its next use.
    ++pass;
    builder.Build(camera, frame);
    const CameraView& view = frame.camera;

    // One upload of every instance this camera draws: visible, then shadow casters, then transparent.
    instanceData.clear();
    // Where each batch's matrices start. Two batches with 3 and 2 visible instances and 1 and 0
    // casters give visible offsets 0 and 3, shadow offsets 5 and 6, and a transparentOffset of 6.
    std::vector<size_t> visibleOffsets(frame.opaque.size()), shadowOffsets(frame.opaque.size());
    for (size_t i = 0; i < frame.opaque.size(); ++i) {
        visibleOffsets[i] = instanceData.size();
        instanceData.insert(instanceData.end(), frame.opaque[i].instances.begin(), frame.opaque[i].instances.end());
    }
    const bool shadows = frame.hasSun && frame.sunShadows && shadowFbo;
    if (shadows)
        for (size_t i = 0; i < frame.opaque.size(); ++i) {
            shadowOffsets[i] = instanceData.size();
            instanceData.insert(instanceData.end(), frame.opaque[i].shadowInstances.begin(),
                                frame.opaque[i].shadowInstances.end());
        }
    const size_t transparentOffset = instanceData.size();
    for (const TransparentDraw& t : frame.transparent) instanceData.push_back(t.model);
    if (!instanceData.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const auto bytes = static_cast<GLsizeiptr>(instanceData.size() * sizeof(Matrix4x4));
        // A fresh store each frame: no waiting for the rasteriser to finish with the last one.
        if (bytes > instanceCapacity) instanceCapacity = bytes + bytes / 2;
        // Passing null drops the old store, and half as much again is kept in reserve: 100
        // matrices of 64 bytes need 6400 bytes and allocate 9600.
        glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instanceData.data());
    }

    if (shadows) {
        // Ahead of the hash comparison, because a resize resets shadowHash.
        ResizeShadowMap(frame.shadowMapSize);
        const GLint filter = frame.softShadows ? GL_LINEAR : GL_NEAREST;
        if (filter != shadowFilter) {
            // Only on a change: touching a texture the last frame may still be drawing with is slow.
            glBindTexture(GL_TEXTURE_2D, shadowTexture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            shadowFilter = filter;
        }
        // A still scene under a still camera keeps last frame's map.
        const uint64_t hash = ShadowHash();
        if (hash != shadowHash) {
            DrawShadowMap(shadowOffsets);
            shadowHash = hash;
        }
    }

    // Viewport and clear.
    const int vx = static_cast<int>(view.pixelRect.x * scale), vy = static_cast<int>(view.pixelRect.y * scale);
    // The size is rounded and then cut to the target's edge: 801 pixels at scale 0.5 become 401.
    // The min keeps a rectangle from reaching past the target.
    const int vw = std::min(static_cast<int>(view.pixelRect.z * scale + 0.5f), width - vx);
    const int vh = std::min(static_cast<int>(view.pixelRect.w * scale + 0.5f), height - vy);
    // A rectangle with no area in the target draws nothing.
    if (vw <= 0 || vh <= 0) return;
    glViewport(vx, vy, vw, vh);
    // The viewport does not limit glClear; the scissor does, so a camera clears its own rectangle
    // and not its neighbour's.
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const bool skyGradient = RenderQuality::Current().skyGradient;
    switch (view.clearFlags) {
        case CameraClearFlags::Skybox:
            // The sky covers every pixel the scene leaves. Stencil is cleared with depth though
            // nothing uses it: the two share each 32-bit word, and the software rasteriser
            // clears depth alone with a read-modify-write of every word.
            if (skyGradient) {
                glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            } else {
                // With the gradient off DrawSky is not called, so the colour has to be cleared
                // here.
                const Color horizon = frame.environment.skyHorizonColor;
                glClearColor(horizon.r, horizon.g, horizon.b, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            }
            break;
        case CameraClearFlags::SolidColor:
            glClearColor(view.backgroundColor.r, view.backgroundColor.g, view.backgroundColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case CameraClearFlags::DepthOnly:
            // The colour stays, so this camera's picture lies over what earlier cameras drew.
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    // Opaque batches, nearest first.
    glEnable(GL_DEPTH_TEST);
    // Set again because the shadow pass, which may or may not have run, changes some of this
    // state.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    for (size_t i = 0; i < frame.opaque.size(); ++i) {
        const RenderBatch& b = frame.opaque[i];
        if (b.instances.empty()) continue;
        MeshGpu* gpu = Upload(b.mesh);
        // Upload comes first since it unbinds the vertex array. A bad mesh or a failed variant
        // skips this batch alone.
        if (!gpu || !UseSurface(*b.material, b.receiveShadows)) continue;
        BindInstances(*gpu, visibleOffsets[i]);
        glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instances.size()));
        ++stats.drawCalls;
        stats.instances += static_cast<int>(b.instances.size());
    }

    if (view.clearFlags == CameraClearFlags::Skybox && skyGradient) DrawSky();

    // Transparent renderers, farthest first, without writing depth.
    if (!frame.transparent.empty()) {
        glEnable(GL_BLEND);
        // Tested against the opaque depth but not written, so one transparent surface does not cut
        // away another behind it.
        glDepthMask(GL_FALSE);
        for (size_t i = 0; i < frame.transparent.size(); ++i) {
            const TransparentDraw& t = frame.transparent[i];
            MeshGpu* gpu = Upload(t.mesh);
            if (!gpu) continue;
            SetBlend(t.material->blend);
            if (!UseSurface(*t.material, t.receiveShadows)) continue;
            // One matrix each, in the order of frame.transparent. They are drawn singly because
            // blending depends on that order.
            BindInstances(*gpu, transparentOffset + i);
            glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, 1);
            ++stats.drawCalls;
            ++stats.instances;
        }
    }
    DrawParticles();

    // Hands GL back in a plain state for the next camera and the UI: no vertex array that a later
    // buffer binding could alter, depth writes on, scissor, blending and culling off.
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

// Builds the quads of all batches into one vertex buffer, then draws each batch as a range of it.
// Depth testing is not set here; it carries over from the opaque pass.
void GlRenderer::Impl::DrawParticles() {
    if (frame.particles.empty()) return;
    // Corners from the camera's right and up axes, so every quad faces the camera.
    const Matrix4x4& v = frame.camera.view;
    // The first two rows of the view matrix's rotation are the camera's right and up axes in world
    // space.
    const Vector3 right{v.At(0, 0), v.At(0, 1), v.At(0, 2)}, up{v.At(1, 0), v.At(1, 1), v.At(1, 2)};
    particleVertices.clear();
    size_t quads = 0;
    // Counted first, so the vertices are reserved in one go and the index buffer can be checked
    // before drawing.
    for (const ParticleBatch& b : frame.particles) quads += b.quads.size();
    particleVertices.reserve(quads * 4);
    for (const ParticleBatch& b : frame.particles)
        for (const ParticleQuad& q : b.quads) {
            // Half the size each way from the centre: a size of 2 reaches 1 to each side.
            const Vector3 r = right * (q.size * 0.5f), u = up * (q.size * 0.5f);
            const uint8_t c[4] = {ToByte(q.color.r), ToByte(q.color.g), ToByte(q.color.b), ToByte(q.color.a)};
            // Bottom left, top left, top right, bottom right; the uvs and the index pattern 0, 1,
            // 2, 0, 2, 3 follow this order.
            const Vector3 corners[4] = {q.center - r - u, q.center - r + u, q.center + r + u, q.center + r - u};
            const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (int k = 0; k < 4; ++k)
                particleVertices.push_back(
                    {{corners[k].x, corners[k].y, corners[k].z}, {uvs[k][0], uvs[k][1]}, {c[0], c[1], c[2], c[3]}});
        }
    glBindVertexArray(particleVao);
    // The index pattern is the same for any quads, so it is rebuilt on growth alone, with room to
    // spare: 100 quads allocate 100 + 50 + 64 = 214. The buffer is reached through particleVao,
    // bound just above.
    if (quads > particleQuadCapacity) {
        particleQuadCapacity = quads + quads / 2 + 64;
        std::vector<uint32_t> idx;
        idx.reserve(particleQuadCapacity * 6);
        // Quad 1 uses vertices 4 to 7 and gets 4, 5, 6, 4, 6, 7.
        for (uint32_t q = 0; q < particleQuadCapacity; ++q)
            idx.insert(idx.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVertices.size() * sizeof(ParticleVertex)),
                 particleVertices.data(), GL_STREAM_DRAW);
    particle.Use();
    particle.Set("uViewProjection", frame.camera.viewProjection);
    particle.Set("uTexture", 0);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    // Quads already drawn, which is also where the next batch begins. After 10 quads the byte
    // offset is 10 * 6 * 4 = 240. The batches must be walked in the order they were filled.
    size_t first = 0;
    for (const ParticleBatch& b : frame.particles) {
        SetBlend(b.material->blend);
        particle.Set("uColor", b.material->color);
        glBindTexture(GL_TEXTURE_2D, Texture(b.material->mainTexture));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quads.size() * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(first * 6 * sizeof(uint32_t)));
        first += b.quads.size();
        ++stats.drawCalls;
        stats.particles += static_cast<int>(b.quads.size());
    }
}

// Creates no GL objects, so a renderer can exist before the context; Init makes them.
GlRenderer::GlRenderer() : impl(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete, as unique_ptr needs. It frees no GL objects; Shutdown
// does that while the context is current.
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init() { return impl->Init(); }
void GlRenderer::Shutdown() { impl->Shutdown(); }
const RenderStats& GlRenderer::stats() const { return impl->stats; }

// Null gives 0, unlike Impl::Texture, which gives the white texture. May upload, and so change the
// binding on the active unit.
unsigned GlRenderer::TextureName(const std::shared_ptr<Texture>& texture) {
    return texture ? impl->Texture(texture) : 0;
}

// Draws the cameras in the order allCameras gives them, into the window or the smaller target, and
// leaves the window's framebuffer bound with a full viewport when the smaller target was used. The
// counts in stats start from zero on each call.
void GlRenderer::RenderScene(int width, int height) {
    impl->stats = {};
    glViewport(0, 0, width, height);
    const std::vector<Camera*> cameras = Camera::allCameras();
    if (cameras.empty()) {
        // With no camera the whole window is cleared to black, so the scissor must not limit it.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        return;
    }
    // Below full scale the cameras draw into a smaller target, scaled up to the window after.
    const float scale = RenderQuality::Current().renderScale;
    int targetW = width, targetH = height;
    impl->targetFbo = 0;
    if (scale < 1.0f) {
        // Rounded, and at least one pixel: 1281 at scale 0.5 gives 641, and 1 at 0.25 gives 1
        // instead of 0.
        const int w = std::max(1, static_cast<int>(static_cast<float>(width) * scale + 0.5f));
        const int h = std::max(1, static_cast<int>(static_cast<float>(height) * scale + 0.5f));
        if (impl->UseSceneTarget(w, h)) {
            impl->targetFbo = impl->sceneFbo;
            targetW = w;
            targetH = h;
        }
    }
    // The camera rectangles shrink only if the smaller target is really in use; after a failed
    // setup they must stay at window size.
    const float drawnScale = impl->targetFbo ? scale : 1.0f;
    for (Camera* camera : cameras) {
        impl->RenderCamera(*camera, targetW, targetH, drawnScale);
        ++impl->stats.cameras;
    }
    if (impl->targetFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, impl->targetFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Copies colour alone: GL allows linear filtering for colour but not for depth, so the
        // window's depth does not hold the scene's.
        glBlitFramebuffer(0, 0, targetW, targetH, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        impl->targetFbo = 0;
    }
    impl->stats.sceneWidth = targetW;
    impl->stats.sceneHeight = targetH;
    glViewport(0, 0, width, height);
}

void GlRenderer::SetKeepBatches(bool keep) { impl->builder.keepBatches = keep; }

// Frees the GL objects of meshes and textures whose last owner is gone. Needs the context current.
// Names handed out earlier by TextureName stop being valid for a texture freed here.
void GlRenderer::CollectGarbage() {
    for (auto it = impl->meshes.begin(); it != impl->meshes.end();) {
        // A mesh that the last gathered frame still shares is not expired and stays until a later
        // call.
        if (it->second.owner.expired()) {
            DeleteMesh(it->second);
            // erase returns the next entry, so the iterator is advanced in the other branch alone.
            it = impl->meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = impl->textures.begin(); it != impl->textures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.name);
            it = impl->textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::backend
