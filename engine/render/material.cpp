/*
 * Reads named materials from JSON into one table for the process and hands them out as shared
 * pointers. Find and Register first make sure the file has been tried; LoadFile passes its text to
 * LoadJson, which fills one material per entry through ReadMaterial and stores it by name. Get
 * adds a fallback for unknown names: a built-in default kept outside the table. Reset empties the
 * table, and the next lookup fills it again.
 */
#include "engine/render/material.h"

#include <atomic>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/base/log.h"
#include "engine/io/content.h"
#include "engine/reflect/bounded_json.h"

namespace engine {
namespace {

// Starts at 1, so the first material does not get 0. Being atomic, it gives distinct ids to
// materials created on different threads.
std::atomic<uint64_t> nextMaterialId{1};

// An empty file means the default path. loaded says that a load was tried, not that it succeeded.
struct LibraryState {
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials;
    std::set<std::string, std::less<>> warned;
    std::string file;
    bool loaded = false;
};

// Built on first call, so it is ready even for code that runs during static initialisation.
LibraryState& State() {
    static LibraryState state;
    return state;
}

std::string DefaultFile() { return (Content::Root() / "materials.json").string(); }

void EnsureLoaded() {
    auto& st = State();
    if (st.loaded) return;
    // Set before reading, so a missing or broken file is not tried again on each lookup; Reset
    // clears it.
    st.loaded = true;
    const std::string path = st.file.empty() ? DefaultFile() : st.file;
    // Probing first makes an absent file a warning; LoadFile would log an error.
    std::ifstream probe(path);
    if (!probe) {
        Log::Warning("Materials file " + path + " not found; only the default material is available");
        return;
    }
    // A file that does not read is logged; only the default material is there then.
    (void)MaterialLibrary::LoadFile(path);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Leaves out untouched on failure, so the material keeps the colour it had.
bool ReadColor(const nlohmann::json& j, Color& out) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float c[4] = {1, 1, 1, 1};
        // Steps over pairs of digits after the '#': "#FF8000" gives 255 / 255 = 1, 128 / 255 =
        // 0.502 and 0. Without a fourth pair alpha stays 1.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) return false;
            c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return false;
            // Numbers are not clamped, so an emission above 1 keeps its value.
            c[i] = j[i].get<float>();
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return false;
}

bool ReadVector2(const nlohmann::json& j, Vector2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

// A bad or unknown property is reported and skipped; the others still apply, and the skipped one
// keeps its default.
void ReadMaterial(Material& m, const nlohmann::json& props, std::string_view source) {
    auto bad = [&](const std::string& key) {
        Log::Warning(std::string(source) + ": material " + m.name + ": bad value for \"" + key + "\"");
    };
    for (auto it = props.begin(); it != props.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        if (key == "color") {
            if (!ReadColor(v, m.color)) bad(key);
        } else if (key == "emission") {
            if (!ReadColor(v, m.emission)) bad(key);
        } else if (key == "texture") {
            if (!v.is_string()) {
                bad(key);
                continue;
            }
            // An unknown texture leaves a null pointer and a warning, and the material is still
            // stored.
            m.mainTexture = TextureLibrary::Find(v.get<std::string>());
            if (!m.mainTexture)
                Log::Warning(std::string(source) + ": material " + m.name + ": texture " + v.get<std::string>() +
                             " not found");
        } else if (key == "textureScale") {
            if (!ReadVector2(v, m.mainTextureScale)) bad(key);
        } else if (key == "textureOffset") {
            if (!ReadVector2(v, m.mainTextureOffset)) bad(key);
        } else if (key == "blend") {
            // The text must equal an enum entry's name exactly, capitals included.
            bool found = false;
            if (v.is_string())
                for (const EnumEntry& e : EnumEntries(MaterialBlend{}))
                    if (e.name == v.get<std::string>()) {
                        m.blend = static_cast<MaterialBlend>(e.value);
                        found = true;
                    }
            if (!found) bad(key);
        } else if (key == "unlit" || key == "doubleSided") {
            if (!v.is_boolean()) {
                bad(key);
                continue;
            }
            (key == "unlit" ? m.unlit : m.doubleSided) = v.get<bool>();
        } else {
            Log::Warning(std::string(source) + ": material " + m.name + ": unknown property \"" + key + "\"");
        }
    }
}

}  // namespace

Material::Material() : id(nextMaterialId++) {}

// The id differs but the texture is shared with the source. The members are listed by hand, so a
// new field has to be added here or clones lose it.
Material::Material(const Material& other)
    : name(other.name),
      color(other.color),
      emission(other.emission),
      mainTexture(other.mainTexture),
      mainTextureScale(other.mainTextureScale),
      mainTextureOffset(other.mainTextureOffset),
      blend(other.blend),
      unlit(other.unlit),
      doubleSided(other.doubleSided),
      id(nextMaterialId++) {}

std::shared_ptr<Material> MaterialLibrary::Find(std::string_view name) {
    EnsureLoaded();
    auto& materials = State().materials;
    if (auto it = materials.find(name); it != materials.end()) return it->second;
    return nullptr;
}

std::shared_ptr<Material> MaterialLibrary::Get(std::string_view name) {
    if (name.empty()) return Default();
    if (auto m = Find(name)) return m;
    auto& st = State();
    // insert reports true just the first time a name is added, which limits the warning to one per
    // name until Reset.
    if (st.warned.insert(std::string(name)).second) Log::Warning("Material " + std::string(name) + " not found");
    return Default();
}

std::shared_ptr<Material> MaterialLibrary::Default() {
    // Built once and shared, so changing it changes it for all its users. Reset does not affect
    // it.
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>();
        m->name = "Default";
        m->color = {0.8f, 0.8f, 0.8f, 1.0f};
        return m;
    }();
    return material;
}

void MaterialLibrary::Register(std::shared_ptr<Material> material) {
    if (!material || material->name.empty()) return;
    // The file is loaded first; a later load would replace this material with a file entry of the
    // same name.
    EnsureLoaded();
    // std::move is only a cast here. The pointer is emptied inside the assignment, after the name
    // has been read as the key.
    State().materials[material->name] = std::move(material);
}

bool MaterialLibrary::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Cannot read materials file " + path);
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return LoadJson(buffer.str(), path);
}

bool MaterialLibrary::LoadJson(std::string_view text, std::string_view sourceName) {
    // An explicit load counts as the first one, even if parsing fails, so the next lookup does not
    // read the default file over it.
    State().loaded = true;
    std::string why;
    nlohmann::json root = BoundedJson::Parse<nlohmann::json>(text, &why);
    if (root.is_discarded() || !root.is_object()) {
        Log::Error(std::string(sourceName) + ": not a JSON object of materials" +
                   (why.empty() ? "" : " (" + why + ")"));
        return false;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (!it.value().is_object()) {
            Log::Warning(std::string(sourceName) + ": material " + it.key() + " is not an object; skipped");
            continue;
        }
        auto m = std::make_shared<Material>();
        m->name = it.key();
        ReadMaterial(*m, it.value(), sourceName);
        // Entries are merged into the table: a same-named material is replaced, while holders of
        // the old pointer keep the old object.
        State().materials[m->name] = std::move(m);
    }
    return true;
}

void MaterialLibrary::SetFile(std::string path) {
    // Forgets materials from the previous file, so the next lookup reads the new one.
    Reset();
    State().file = std::move(path);
}

// Keeps the file path, so the same file is read again. Materials still held elsewhere stay alive.
void MaterialLibrary::Reset() {
    auto& st = State();
    st.materials.clear();
    st.warned.clear();
    st.loaded = false;
}

}  // namespace engine
