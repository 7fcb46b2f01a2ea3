/*
 * Keeps one table of sprite shapes by name for the whole process, starting from a built-in entry
 * and filled from a JSON file. Find and Names load the default file on first use: LoadFile reads
 * the text, LoadJson walks its entries, ReadEntry checks each one and Register stores it. Register
 * and LoadJson do not trigger that load themselves, so a shape registered before the first lookup
 * is replaced if the default file lists the same name. Reset returns to the starting state, and
 * the next lookup reads the file again.
 */
#include "engine/ui/sprites/sprite_registry.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/base/content_root.h"
#include "engine/base/log.h"
#include "engine/reflect/bounded_json.h"

namespace engine {
namespace {

struct RegistryState {
    // The transparent comparison lets Find search with a string_view without building a string.
    std::map<std::string, SpriteShape, std::less<>> sprites;
    bool defaultLoaded = false;
};

// Used for the first state and again by Reset, so White is there even when no file can be read.
// Find falls back to it for an empty name.
void AddBuiltIns(RegistryState& st) {
    st.sprites["White"] = SpriteShape{.kind = SpriteShapeKind::Rect, .nativeSize = {32, 32}};
}

// Built on the first call, so code that registers a sprite during static initialization still gets
// a ready table.
RegistryState& State() {
    static RegistryState st = [] {
        RegistryState s;
        AddBuiltIns(s);
        return s;
    }();
    return st;
}

const std::map<std::string, SpriteShapeKind, std::less<>> kShapeNames = {
    {"rect", SpriteShapeKind::Rect},   {"circle", SpriteShapeKind::Circle},
    {"ring", SpriteShapeKind::Ring},   {"capsule", SpriteShapeKind::Capsule},
    {"star", SpriteShapeKind::Star},   {"lock", SpriteShapeKind::Lock},
    {"arrow", SpriteShapeKind::Arrow}, {"roundedPanel", SpriteShapeKind::RoundedPanel}};

const std::map<std::string, ArrowDirection, std::less<>> kDirections = {{"right", ArrowDirection::Right},
                                                                        {"left", ArrowDirection::Left},
                                                                        {"up", ArrowDirection::Up},
                                                                        {"down", ArrowDirection::Down}};

const std::set<std::string, std::less<>> kKeys = {"name",         "shape",  "size",        "thickness",
                                                  "cornerRadius", "points", "innerRadius", "direction"};

// A number that a float holds; 1e300 would become infinity.
bool IsNumber(const nlohmann::json& j) {
    // The type test comes first because get<double> throws on a value that is not a number.
    return j.is_number() && std::abs(j.get<double>()) <= std::numeric_limits<float>::max();
}

// Reads one entry; returns an error text, or empty on success (warnings go to notes).
std::string ReadEntry(const nlohmann::json& e, std::string& name, SpriteShape& shape, std::vector<std::string>& notes) {
    if (!e.is_object()) return "is not an object";
    if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty()) return "has no name";
    // Set before the remaining checks so that LoadJson can quote the name when a later one fails.
    name = e["name"].get<std::string>();
    for (auto it = e.begin(); it != e.end(); ++it)
        if (!kKeys.contains(it.key()))
            notes.push_back("sprite \"" + name + "\": unknown key \"" + it.key() + "\" ignored");

    if (!e.contains("shape") || !e["shape"].is_string()) return "has no shape";
    auto kind = kShapeNames.find(e["shape"].get<std::string>());
    if (kind == kShapeNames.end()) return "has an unknown shape \"" + e["shape"].get<std::string>() + "\"";
    shape.kind = kind->second;

    if (!e.contains("size")) return "has no size";
    const auto& size = e["size"];
    if (!size.is_array() || size.size() != 2 || !IsNumber(size[0]) || !IsNumber(size[1]) ||
        size[0].get<double>() <= 0 || size[1].get<double>() <= 0)
        return "needs a size of two positive numbers";
    shape.nativeSize = {size[0].get<float>(), size[1].get<float>()};
    // Half the shorter side limits both lengths below: a 40 by 20 sprite gives 10, so its
    // thickness must stay under 10 while its corner radius may reach 10.
    const float half = std::min(shape.nativeSize.x, shape.nativeSize.y) * 0.5f;

    // A missing key is no error and leaves the default of SpriteShape in place.
    auto number = [&](const char* key, float& out) -> std::string {
        if (!e.contains(key)) return {};
        if (!IsNumber(e[key])) return std::string("has a ") + key + " that is not a number";
        out = e[key].get<float>();
        return {};
    };
    if (auto err = number("thickness", shape.thickness); !err.empty()) return err;
    if (auto err = number("cornerRadius", shape.cornerRadius); !err.empty()) return err;
    if (auto err = number("innerRadius", shape.innerRadius); !err.empty()) return err;
    if (shape.thickness < 0 || shape.thickness >= half) return "needs a thickness from 0 to below half its size";
    if (shape.cornerRadius < 0 || shape.cornerRadius > half) return "needs a corner radius from 0 to half its size";
    // A ring left at thickness 0 gets a tenth of its shorter side, at least 1: 32 by 32 gives 3.2,
    // while 8 by 8 gives 0.8 and is raised to 1.
    if (shape.kind == SpriteShapeKind::Ring && shape.thickness == 0) shape.thickness = std::max(1.0f, half * 0.2f);
    if (e.contains("points")) {
        // A value written as 5.0 is refused, since the parser holds it as a float. The range is
        // tested at 64 bits before the value is narrowed to int.
        if (!e["points"].is_number_integer() || e["points"].get<int64_t>() < 3 || e["points"].get<int64_t>() > 32)
            return "needs a whole number of points from 3 to 32";
        shape.points = e["points"].get<int>();
    }
    if (shape.innerRadius <= 0 || shape.innerRadius >= 1) return "needs an inner radius between 0 and 1";
    if (e.contains("direction")) {
        // A direction that is not a string is treated like an unknown word, so both give the same
        // error.
        auto dir = e["direction"].is_string() ? kDirections.find(e["direction"].get<std::string>()) : kDirections.end();
        if (dir == kDirections.end()) return "needs a direction of right, left, up or down";
        shape.direction = dir->second;
    }
    return {};
}

}  // namespace

// An existing name is overwritten in place, so a pointer that Find returned earlier then shows the
// new shape.
void SpriteRegistry::Register(std::string name, const SpriteShape& shape) { State().sprites[std::move(name)] = shape; }

// The pointer leads into the table. It survives later registrations, because map nodes do not
// move, but not a Reset.
const SpriteShape* SpriteRegistry::Find(std::string_view name) {
    EnsureLoaded();
    auto& sprites = State().sprites;
    auto it = sprites.find(name.empty() ? std::string_view("White") : name);
    return it == sprites.end() ? nullptr : &it->second;
}

std::vector<std::string> SpriteRegistry::Names() {
    EnsureLoaded();
    std::vector<std::string> names;
    for (auto& [name, shape] : State().sprites) names.push_back(name);
    return names;
}

SpriteRegistry::LoadResult SpriteRegistry::LoadJson(std::string_view text, std::string_view sourceName) {
    LoadResult result;
    auto problem = [&](const std::string& what) {
        result.problems.push_back(what);
        Log::Warning("Sprites: " + std::string(sourceName) + ": " + what);
    };
    std::string error;
    const nlohmann::json doc = BoundedJson::Parse<nlohmann::json>(text, &error);
    if (doc.is_discarded()) {
        problem("cannot be parsed: " + error);
        return result;
    }
    if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_array()) {
        problem("needs an object with a \"sprites\" array");
        return result;
    }
    // Covers this text only: a name from an earlier load is replaced, not reported as a duplicate.
    std::set<std::string, std::less<>> seen;
    int index = 0;
    for (const auto& entry : doc["sprites"]) {
        // Counts skipped entries too, so the number in a message is the entry's place in the
        // array, from 1.
        ++index;
        std::string name;
        SpriteShape shape;
        std::vector<std::string> notes;
        const std::string err = ReadEntry(entry, name, shape, notes);
        for (auto& n : notes) problem(n);
        if (!err.empty()) {
            problem("entry " + std::to_string(index) + (name.empty() ? "" : " (\"" + name + "\")") + " " + err +
                    "; skipped");
            continue;
        }
        // Names are recorded only after an entry passes its checks, so a broken entry does not
        // block a later good one of the same name.
        if (!seen.insert(name).second) {
            problem("sprite \"" + name + "\" is listed twice; the first one is kept");
            continue;
        }
        Register(name, shape);
        ++result.loaded;
    }
    // Means the document had the right form. Entries may still have been skipped, which problems
    // and loaded show.
    result.ok = true;
    return result;
}

SpriteRegistry::LoadResult SpriteRegistry::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LoadResult result;
        result.problems.push_back("cannot be read");
        Log::Warning("Sprites: " + path + ": cannot be read");
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadJson(text.str(), path);
}

std::string SpriteRegistry::DefaultPath() { return (ContentRoot::Get() / "ui" / "sprites.json").string(); }

void SpriteRegistry::EnsureLoaded() {
    auto& st = State();
    if (st.defaultLoaded) return;
    // Set before the load, so a missing or broken file is tried once and not again at each lookup.
    st.defaultLoaded = true;
    // Every problem is logged; the built-in sprites stay for whatever the file does not give.
    (void)LoadFile(DefaultPath());
}

void SpriteRegistry::Reset() {
    auto& st = State();
    st.sprites.clear();
    AddBuiltIns(st);
    st.defaultLoaded = false;
}

}  // namespace engine
