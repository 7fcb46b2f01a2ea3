/*
 * Boils a running scene, or a level's files, down to one 64-bit number that is compared for
 * equality. Values go into a running accumulator, so their order counts as much as the values
 * themselves. The scene hash reads live objects and skips singletons that are absent. The content
 * hash starts at the scene file and follows prefab names from file to file.
 */
#include "game/report/play_state_hash.h"

#include <bit>
#include <cstdio>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/io/content.h"
#include "engine/io/text_file.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/bounded_json.h"
#include "game/dirt/bucket/bucket_dig_and_drop_controller.h"
#include "game/dirt/grid/dirt_voxel.h"
#include "game/dirt/grid/generate_dirt_grid.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/scoring/score_manager.h"
#include "game/scoring/timer.h"

namespace game {
namespace {

// FNV-1a over 64 bits: a byte is XORed in before the multiply, and the product wraps modulo 2^64.
class Fnv {
public:
    uint64_t value = 14695981039346656037ull;
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    void U64(uint64_t v) { Bytes(&v, sizeof v); }
    // Hashes the bit pattern, not the number: 0.0 and -0.0 differ, and so do two values one bit
    // apart.
    void F32(float v) { U64(std::bit_cast<uint32_t>(v)); }
    void F64(double v) { U64(std::bit_cast<uint64_t>(v)); }
    void Text(std::string_view s) {
        // The length goes first so that neighbouring texts cannot run together: "ab" then "c"
        // differs from "a" then "bc".
        U64(s.size());
        Bytes(s.data(), s.size());
    }
};

// Prefab names a scene or prefab file uses, found in its "prefab" members at any depth.
void PrefabNames(const nlohmann::ordered_json& node, std::set<std::string>& out, int depth = 0) {
    // The root is depth 0; names nested more than 64 levels down are left out, which bounds the
    // recursion.
    if (depth > 64) return;
    if (node.is_object()) {
        if (auto p = node.find("prefab"); p != node.end() && p->is_string()) out.insert(p->get<std::string>());
        for (const auto& [key, value] : node.items()) PrefabNames(value, out, depth + 1);
    } else if (node.is_array()) {
        for (const auto& value : node) PrefabNames(value, out, depth + 1);
    }
}

}  // namespace

uint64_t PlayStateHash::OfScene() {
    Fnv h;
    if (const GenerateDirtGrid* grid = GenerateDirtGrid::instance()) {
        for (const engine::Handle<DirtVoxel>& handle : grid->Cells()) {
            const DirtVoxel* cell = handle.Get();
            if (!cell) {
                // A cell that is gone still adds a marker, so its place in the list counts.
                h.U64(0xDEAD);
                continue;
            }
            // Packs the cell into one word, 16 bits a coordinate with the dug flag above: x 3, y
            // 2, z 1, dug gives 0x0001000100020003. The fields stay apart while coordinates lie in
            // 0..65535.
            h.U64(static_cast<uint64_t>(cell->x) | static_cast<uint64_t>(cell->y) << 16 |
                  static_cast<uint64_t>(cell->z) << 32 | static_cast<uint64_t>(cell->isDug) << 48);
        }
    }
    // The hash depends on the order of this list, so two runs must find the bodies in the same
    // order to agree.
    for (const engine::Rigidbody* body : engine::FindObjectsOfType<engine::Rigidbody>()) {
        const engine::Vector3 p = body->transform().position();
        const engine::Quaternion q = body->transform().rotation();
        for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) h.F32(v);
    }
    if (const ExcavatorAnimatorController* rig = ExcavatorAnimatorController::instance())
        for (const AnimationValues* c : {&rig->boom, &rig->stick, &rig->bucket, &rig->rotate, &rig->stickAndBucket})
            h.F32(c->NormalizedTime());
    if (const BucketDigAndDropController* bucket = engine::FindObjectOfType<BucketDigAndDropController>())
        h.F32(bucket->currentFill);
    if (const ScoreManager* score = ScoreManager::instance()) {
        h.F32(score->damagePoints);
        h.U64(static_cast<uint64_t>(score->EarnedStars()));
        h.U64(score->scoreCalculated ? 1 : 0);
        if (const Timer* timer = score->timer.Get()) h.F64(timer->stopWatch.TotalSeconds());
    }
    return h.value;
}

std::string PlayStateHash::Hex(uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

uint64_t LevelContentHash::Of(const std::string& level) {
    const std::optional<std::filesystem::path> scene = engine::Content::ScenePath(level);
    if (!scene) return 0;
    const std::optional<std::string> sceneText = engine::TextFile::Read(*scene);
    if (!sceneText) return 0;
    Fnv h;
    h.Text(*sceneText);
    std::set<std::string> pending;
    PrefabNames(engine::BoundedJson::Parse(*sceneText), pending);
    std::set<std::string> done;
    // Prefabs in name order, each once, however many files use it.
    while (!pending.empty() && done.size() < 4096) {
        // Takes the lowest name waiting, while new names join as files are read: if a scene uses b
        // and c, and b uses a, the order is b, a, c.
        const std::string name = *pending.begin();
        pending.erase(pending.begin());
        if (!done.insert(name).second) continue;
        const std::optional<std::string> text =
            engine::TextFile::Read(engine::Content::PrefabsFolder() / (name + ".json"));
        h.Text(name);
        // An unreadable prefab still counts, by its name and a zero length, so the hash changes
        // once the file has content.
        h.Text(text ? *text : std::string());
        if (text) {
            std::set<std::string> inner;
            PrefabNames(engine::BoundedJson::Parse(*text), inner);
            // Names already hashed are not queued again, so prefabs that use each other cannot
            // loop.
            for (const std::string& n : inner)
                if (!done.count(n)) pending.insert(n);
        }
    }
    return h.value;
}

}  // namespace game
