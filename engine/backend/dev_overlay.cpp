// The overlay is Dear ImGui on its SDL2 and OpenGL 3 platform glue. The object list walks the
// runtime's objects each frame; each component's declared fields come from the inspector in
// the scene-file notation and go back through it when edited, so whatever a scene file can
// set can be changed here while the game runs.
#include "engine/backend/dev_overlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/backend/gl_renderer.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/reflect/inspector.h"
#include "engine/render/render_quality.h"

namespace engine::backend {
namespace {

// Parses "[1, 2.5, 3]" into up to four floats; the count read.
int ParseFloats(const std::string& text, float out[4]) {
    int n = 0;
    const char* p = text.c_str();
    // For "[1, 2.5, 3]" the inner loop skips "[" and then ", " between numbers, and "]" ends the
    // scan with n at 3. Slots from the returned count on are otherwise the caller's own defaults.
    while (*p && n < 4) {
        while (*p && (*p == '[' || *p == ',' || *p == ' ')) ++p;
        if (!*p || *p == ']') break;
        char* end = nullptr;
        out[n] = std::strtof(p, &end);
        // strtof leaves end at p when no number starts there; without this break the loop would
        // stay on the same character forever.
        if (end == p) break;
        ++n;
        p = end;
    }
    return n;
}

// Writes the notation ParseFloats reads: {1, 2.5} gives "[1, 2.5]". The %g format keeps six
// significant digits.
std::string FloatsText(const float* v, int n) {
    std::string text = "[";
    for (int i = 0; i < n; ++i) {
        if (i) text += ", ";
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v[i]));
        text += buffer;
    }
    return text + "]";
}

// One field row: a widget fitting its type; a change goes back through the inspector, which
// also reports what it could not take.
void ShowField(Component& component, const InspectorField& f, std::string& problem) {
    ImGui::PushID(f.path.c_str());
    // The depth test matters because ImGui takes an indent of 0 to mean its default spacing. The
    // Unindent below must mirror this amount.
    if (f.depth > 0) ImGui::Indent(12.0f * static_cast<float>(f.depth));
    const char* label = f.label.c_str();
    std::string changed;
    // Kept apart from the text because an empty string is itself a valid edit.
    bool edited = false;
    if (f.type == "bool") {
        bool v = f.value == "true";
        if (ImGui::Checkbox(label, &v)) changed = v ? "true" : "false", edited = true;
    } else if (f.type == "int") {
        int v = std::atoi(f.value.c_str());
        if (ImGui::DragInt(label, &v)) changed = std::to_string(v), edited = true;
    } else if (f.type == "float" || f.type == "double") {
        float v = std::strtof(f.value.c_str(), nullptr);
        // FloatsText gives "[0.5]"; dropping the first and last characters leaves the bare "0.5"
        // for a scalar field.
        if (ImGui::DragFloat(label, &v, 0.01f))
            changed = FloatsText(&v, 1).substr(1), changed.pop_back(), edited = true;
    } else if (f.type == "enum") {
        if (ImGui::BeginCombo(label, f.value.c_str())) {
            for (const std::string& option : f.options)
                if (ImGui::Selectable(option.c_str(), option == f.value)) changed = option, edited = true;
            ImGui::EndCombo();
        }
    } else if (f.type == "Vector2" || f.type == "Vector3" || f.type == "Vector4" || f.type == "Quaternion" ||
               f.type == "Color") {
        // The fourth slot starts at 1, so a Color written with three numbers shows as opaque. A
        // Quaternion is edited and written back as three numbers, dragged in coarser steps than
        // the vectors.
        float v[4] = {0, 0, 0, 1};
        const int n = f.type == "Vector2" ? 2 : (f.type == "Vector3" || f.type == "Quaternion") ? 3 : 4;
        ParseFloats(f.value, v);
        const bool moved = f.type == "Color" ? ImGui::ColorEdit4(label, v)
                           : n == 2          ? ImGui::DragFloat2(label, v, 0.01f)
                           : n == 3          ? ImGui::DragFloat3(label, v, f.type == "Quaternion" ? 0.5f : 0.01f)
                                             : ImGui::DragFloat4(label, v, 0.01f);
        if (moved) changed = FloatsText(v, n), edited = true;
    } else if (f.type == "record" || !f.editable) {
        ImGui::TextDisabled("%s", label);
    } else {
        // The copy is refilled from the field each frame, while ImGui keeps the typed text in its
        // own buffer during editing. Only Enter sends it on, so half-typed values never reach the
        // component.
        std::string text = f.value;
        if (ImGui::InputText(label, &text, ImGuiInputTextFlags_EnterReturnsTrue)) changed = text, edited = true;
    }
    if (edited) {
        std::string why;
        if (!Inspector::SetField(component, f.path, changed, &why)) problem = f.path + ": " + why;
    }
    if (f.depth > 0) ImGui::Unindent(12.0f * static_cast<float>(f.depth));
    ImGui::PopID();
}

// Draws one object, its components and then its children by recursion. Everything below the node
// is skipped while it is closed, so only open objects are described each frame.
void ShowObject(SceneObject& o, std::string& problem) {
    ImGui::PushID(static_cast<int>(o.GetId().index));
    // The fixed "##object" label with the pushed id keeps a node open when its object is renamed
    // and tells objects of the same name apart. ImGui treats a leaf as open, so a childless object
    // shows its components straight away.
    const bool open = ImGui::TreeNodeEx("##object", o.transform().childCount() ? 0 : ImGuiTreeNodeFlags_Leaf, "%s%s",
                                        o.name.c_str(), o.activeInHierarchy() ? "" : " (inactive)");
    if (open) {
        // This is the object's own flag: under an inactive parent the box can be ticked while the
        // title says "(inactive)".
        bool active = o.activeSelf();
        if (ImGui::Checkbox("active", &active)) o.SetActive(active);
        ImGui::TextDisabled("tag %s, layer %d", o.tag.c_str(), o.layer.get());
        for (const InspectorComponent& ic : Inspector::Describe(o)) {
            // The description carries ids, so each component is looked up again. The cast gives
            // null for an id that does not resolve to a component, and skipping it before PushID
            // keeps the id stack balanced.
            auto* c = dynamic_cast<Component*>(Object::Resolve(ic.id));
            if (!c) continue;
            ImGui::PushID(static_cast<int>(ic.id.index));
            if (ImGui::TreeNode(ic.type.c_str())) {
                if (!dynamic_cast<Transform*>(c)) {
                    bool enabled = ic.enabled;
                    if (ImGui::Checkbox("enabled", &enabled)) c->SetEnabled(enabled);
                }
                for (const InspectorField& f : ic.fields) ShowField(*c, f, problem);
                ImGui::TreePop();
            }
            ImGui::PopID();
        }
        for (Transform* child : o.transform().Children()) ShowObject(child->sceneObject(), problem);
        ImGui::TreePop();
    }
    ImGui::PopID();
}

}  // namespace

// State that lasts between frames; the widgets themselves are rebuilt on each Render.
struct DevOverlay::Impl {
    // The last refused edit, shown until another refusal replaces it.
    std::string problem;
    bool ready = false;
    bool visible = false;
    float frameMs[120] = {};
    // The next slot to write in the ring, which is also the oldest sample once all 120 are filled.
    int frameIndex = 0;
    int frameCount = 0;
};

DevOverlay::DevOverlay() : impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
DevOverlay::~DevOverlay() = default;

void DevOverlay::Init(SDL_Window* window, void* glContext) {
    if (impl->ready) return;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // A null name stops ImGui from saving and loading its window layout file.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        Log::Warning("The developer overlay cannot start");
        ImGui::DestroyContext();
        return;
    }
    // Until this is set visible() stays false, so after a failed start HandleEvent and Render do
    // nothing.
    impl->ready = true;
}

// Needs the GL context still current, since the OpenGL backend deletes its objects here. The
// backends go before the ImGui context they are attached to.
void DevOverlay::Shutdown() {
    if (!impl->ready) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    impl->ready = false;
    impl->visible = false;
}

bool DevOverlay::ready() const { return impl->ready; }
bool DevOverlay::visible() const { return impl->ready && impl->visible; }
void DevOverlay::SetVisible(bool visible) { impl->visible = visible; }

bool DevOverlay::HandleEvent(const SDL_Event& e) {
    if (!visible()) return false;
    // ImGui sees the event before the game is offered it. The capture flags read below were worked
    // out at the last NewFrame, so they reflect the previous frame's layout.
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

// Draws over what is already in the current framebuffer, so it has to follow the scene and the
// canvases. Times are recorded only while the overlay is visible.
void DevOverlay::Render(double frameMilliseconds, const RenderStats& scene, int uiDrawCalls) {
    if (!visible()) return;
    impl->frameMs[impl->frameIndex] = static_cast<float>(frameMilliseconds);
    impl->frameIndex = (impl->frameIndex + 1) % 120;
    impl->frameCount = std::min(impl->frameCount + 1, 120);
    // Both backends must prepare their frame data before ImGui::NewFrame uses it.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 560), ImGuiCond_FirstUseEver);
    // Begin returns false when the window is collapsed, yet End is required either way, unlike
    // TreePop and EndCombo.
    if (ImGui::Begin("Developer")) {
        float sum = 0;
        for (float ms : impl->frameMs) sum += ms;
        // Unfilled slots are zero and add nothing, so dividing by the filled count is right from
        // the start: 10, 20 and 30 ms give 60 / 3 = 20 ms, or 50 fps.
        const float average = sum / static_cast<float>(std::max(1, impl->frameCount));
        ImGui::Text("frame %.2f ms (%.0f fps)", frameMilliseconds, average > 0 ? 1000.0f / average : 0.0f);
        // Starting at frameIndex draws the ring from oldest to newest.
        ImGui::PlotLines("##frames", impl->frameMs, 120, impl->frameIndex, nullptr, 0.0f, 50.0f, ImVec2(0, 40));
        ImGui::Text("draw calls %d 3D + %d UI, %d instances, %d shadow casters, %d particles", scene.drawCalls,
                    uiDrawCalls, scene.instances, scene.shadowCasters, scene.particles);
        ImGui::Text("quality %s, 3D drawn at %dx%d, %d shadow passes",
                    QualityLevelName(RenderQuality::Current().level).data(), scene.sceneWidth, scene.sceneHeight,
                    scene.shadowPasses);
        if (!impl->problem.empty()) ImGui::TextColored(ImVec4(1, 0.5f, 0.4f, 1), "%s", impl->problem.c_str());
        ImGui::Separator();
        if (ImGui::CollapsingHeader("Scene objects", ImGuiTreeNodeFlags_DefaultOpen)) {
            // Roots are gathered first so that edits made in ShowObject do not run inside the
            // runtime's walk. Objects with a parent are reached through it.
            std::vector<SceneObject*> roots;
            Runtime::ForEachObject([&](SceneObject& o) {
                if (!o.transform().parent()) roots.push_back(&o);
            });
            for (SceneObject* root : roots) ShowObject(*root, impl->problem);
        }
    }
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine::backend
