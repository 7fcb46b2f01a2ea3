// Scene and prefab files.
//
// A file is built in two passes inside one creation batch. The first pass creates every
// object (or clones it from its prefab), applies names, transforms and component fields and
// checks the shape of every reference. The second pass, once the whole file exists, walks
// the same "fields" objects again reading only references, and resolves each path against
// the file's own objects: "@Root/Child" from the file's root objects in a scene, from the
// prefab's root in a prefab ("@." being the root itself). Only after both passes does the
// batch close, so Awake sees its references resolved. Problems are collected, not stopped
// at, so one load reports everything wrong with a file; a file with problems destroys what
// it built before the batch closes, so no component code ever runs for it.
#include "engine/reflect/scene_file.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/bounded_json.h"
#include "engine/reflect/json_field_reader.h"
#include "engine/reflect/prefab_library.h"
#include "engine/reflect/reference_target.h"
#include "engine/reflect/scene_file_internal.h"

namespace engine {
namespace {

// Keys starting with "//" serve as notes in the files and are exempt from the unknown member
// checks.
bool IsComment(const std::string& key) { return key.starts_with("//"); }

std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The pose members of an object's "transform", read with the field reader's notations.
struct TransformDesc {
    // ApplyTransform fills these by position, so their order here must match its initializer.
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    GB_RECORD(position, rotation, scale)
};

// Builds the objects of one file and keeps what the second pass needs. Call BuildScene or
// BuildPrefab first, then ResolveReferences, then Failed, and DestroyAll if it failed, all within
// one creation batch. The parsed JSON must outlive the builder, because pending entries point into
// it.
class FileBuilder {
public:
    FileBuilder(std::string fileLabel, bool isPrefab, std::vector<std::string>& out)
        : label(std::move(fileLabel)), prefab(isPrefab), problems(out), firstProblem(out.size()) {}

    // The list may already hold problems from the file that asked for this one, so only those
    // added since construction count. Problems of prefabs built on the way land in the same list
    // and fail this file too.
    bool Failed() const { return problems.size() > firstProblem; }
    const std::vector<ObjectId>& Roots() const { return roots; }

    void FileProblem(const std::string& message) { problems.push_back(label + ": " + message); }

    // A scene: {"objects": [ ... ]}.
    void BuildScene(const Json& root) {
        if (!root.is_object())
            return FileProblem("expected a JSON object with \"objects\", got " + JsonFieldReader::Describe(root));
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "objects" && !IsComment(it.key())) FileProblem("unknown member " + Quote(it.key()));
        auto objects = root.find("objects");
        if (objects == root.end()) return FileProblem("missing \"objects\"");
        if (!objects->is_array()) return FileProblem("\"objects\" must be an array");
        // An entry that cannot be built is skipped and the rest still run. An object with problems
        // is recorded as a root all the same, so DestroyAll can find it.
        for (const Json& desc : *objects)
            if (SceneObject* o = BuildObject(desc, nullptr, "", "Object")) roots.push_back(o->GetId());
    }

    // A prefab: one object description, bare or as the only entry of "objects".
    SceneObject* BuildPrefab(const Json& root, const std::string& defaultName) {
        const Json* desc = &root;
        if (root.is_object() && root.contains("objects")) {
            const Json& objects = root["objects"];
            if (!objects.is_array() || objects.size() != 1) {
                FileProblem("a prefab's \"objects\" must hold exactly one object");
                return nullptr;
            }
            desc = &objects[0];
        }
        if (!desc->is_object()) {
            FileProblem("expected a JSON object, got " + JsonFieldReader::Describe(*desc));
            return nullptr;
        }
        // The root is recorded only after its whole tree is built, which is early enough because
        // FindByPath is first used in the second pass.
        SceneObject* root0 = BuildObject(*desc, nullptr, "", defaultName, true);
        if (root0) roots.push_back(root0->GetId());
        return root0;
    }

    // Visits each component again with a reader limited to references, in the order the first pass
    // queued them.
    void ResolveReferences() {
        for (const Pending& p : pending) {
            auto* c = dynamic_cast<Component*>(Object::Resolve(p.component));
            // The component is looked up by id, and one that no longer exists is skipped.
            if (!c) continue;
            JsonReadOptions options;
            options.referencesOnly = true;
            options.onReference = [&](const std::string& fieldPath, ReferenceField& field, const Json& value) {
                Resolve(field, value, p.objectPath, p.type, fieldPath);
            };
            options.onProblem = [&](const std::string& fieldPath, const std::string& message) {
                FieldProblem(p.objectPath, p.type, fieldPath, message);
            };
            JsonFieldReader reader(*p.fields, options);
            c->VisitFields(reader);
        }
    }

    void DestroyAll() {
        // Roots are enough, since everything else the builder made hangs below one of them.
        for (ObjectId id : roots)
            if (auto* o = dynamic_cast<SceneObject*>(Object::Resolve(id))) Destroy(*o);
    }

private:
    struct Pending {
        ObjectId component;
        // Points into the parsed file and is not owned.
        const Json* fields;
        std::string objectPath;
        std::string type;
    };

    void ObjectProblem(const std::string& path, const std::string& message) {
        problems.push_back(label + ": object " + Quote(path) + ": " + message);
    }
    // An empty type or field leaves its part out, so object members such as "tag" use this as well
    // as component fields.
    void FieldProblem(const std::string& path, const std::string& type, const std::string& field,
                      const std::string& message) {
        std::string line = label + ": object " + Quote(path);
        if (!type.empty()) line += ", component " + type;
        if (!field.empty()) line += ", field " + Quote(field);
        problems.push_back(line + ": " + message);
    }

    // Creates or clones one object, then applies its description, which comes back here for
    // children. An empty parentPath marks a root. Null means nothing was built for this entry;
    // other problems are recorded and the object is still returned.
    SceneObject* BuildObject(const Json& desc, Transform* parent, const std::string& parentPath,
                             const std::string& defaultName, bool prefabRoot = false) {
        const std::string where = parentPath.empty() ? "a root object" : "a child of " + Quote(parentPath);
        if (!desc.is_object()) {
            FileProblem(where + " is " + JsonFieldReader::Describe(desc) + ", expected an object");
            return nullptr;
        }
        std::string name = defaultName;
        bool named = false;
        if (auto n = desc.find("name"); n != desc.end()) {
            if (n->is_string()) {
                name = n->get<std::string>();
                named = true;
            } else {
                FileProblem(where + " has a \"name\" that is " + JsonFieldReader::Describe(*n) + ", expected a string");
            }
        }
        SceneObject* object = nullptr;
        bool instance = false;
        if (auto p = desc.find("prefab"); p != desc.end()) {
            // The last segment of the prefab name stands in until the clone exists: "UI/Button"
            // gives "Button". Without a slash, rfind returns npos, and adding 1 wraps to 0, which
            // keeps the whole name.
            if (!named && p->is_string()) name = p->get<std::string>().substr(p->get<std::string>().rfind('/') + 1);
            const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
            if (!p->is_string()) {
                ObjectProblem(path, "\"prefab\" must be a prefab name");
                return nullptr;
            }
            std::string why;
            // Passing this file's own list makes the problems of a nested prefab count against
            // this file as well.
            SceneObject* tmpl = detail::FindOrBuildPrefab(p->get<std::string>(), problems, why);
            if (!tmpl) {
                ObjectProblem(path, "prefab " + Quote(p->get<std::string>()) + " " + why);
                return nullptr;
            }
            object = Instantiate(*tmpl, parent, false);
            if (!object) return nullptr;
            // Without a "name" member the clone keeps the name it came with.
            if (named) object->name = name;
            instance = true;
        } else {
            object = SceneObject::Create(name, parent);
        }
        // Taken from the finished object, so messages show the name it really has.
        const std::string path = parentPath.empty() ? object->name : parentPath + "/" + object->name;
        Apply(*object, desc, path, instance);
        // Still inside the creation batch, so nothing of the template has been created.
        if (prefabRoot) MakeTemplate(*object);
        return object;
    }

    // Members missing from desc change nothing, which lets a prefab instance override only what it
    // lists. A member of the wrong type is reported and skipped, and the others are still applied.
    void Apply(SceneObject& object, const Json& desc, const std::string& path, bool instance) {
        static const char* const kMembers[] = {"name",   "prefab",    "tag",        "layer",
                                               "active", "transform", "components", "children"};
        for (auto it = desc.begin(); it != desc.end(); ++it) {
            if (IsComment(it.key())) continue;
            if (std::none_of(std::begin(kMembers), std::end(kMembers), [&](const char* m) { return it.key() == m; }))
                ObjectProblem(path, "unknown member " + Quote(it.key()));
        }
        if (auto t = desc.find("tag"); t != desc.end()) {
            if (t->is_string())
                object.tag = t->get<std::string>();
            else
                FieldProblem(path, "", "tag", "expected a string, got " + JsonFieldReader::Describe(*t));
        }
        if (auto l = desc.find("layer"); l != desc.end()) {
            // The range is checked at 64 bits before narrowing, since 4294967296 would turn into
            // layer 0 as an int.
            if (l->is_number_integer() && l->get<int64_t>() >= 0 && l->get<int64_t>() < 32)
                object.layer = l->get<int>();
            else
                FieldProblem(path, "", "layer", "expected an integer from 0 to 31, got " + l->dump());
        }
        if (auto t = desc.find("transform"); t != desc.end()) ApplyTransform(object, *t, path);
        if (auto c = desc.find("components"); c != desc.end()) ApplyComponents(object, *c, path, instance);
        if (auto c = desc.find("children"); c != desc.end()) ApplyChildren(object, *c, path, instance);
        if (auto a = desc.find("active"); a != desc.end()) {
            if (a->is_boolean())
                object.SetActive(a->get<bool>());
            else
                FieldProblem(path, "", "active", "expected true or false, got " + JsonFieldReader::Describe(*a));
        }
    }

    void ApplyTransform(SceneObject& object, const Json& value, const std::string& path) {
        if (!value.is_object())
            return FieldProblem(path, "", "transform", "expected an object, got " + JsonFieldReader::Describe(value));
        Transform& t = object.transform();
        // Starts from the current pose, so a "transform" with only "position" keeps the rotation
        // and scale, which for an instance are the prefab's.
        TransformDesc pose{t.localPosition(), t.localRotation(), t.localScale()};
        JsonReadOptions options;
        options.rejectUnknownMembers = true;
        options.onProblem = [&](const std::string& field, const std::string& message) {
            FieldProblem(path, "", field, message);
        };
        JsonFieldReader reader(value, options, "transform");
        pose.VisitFields(reader);
        reader.Finish();
        // Written even after a problem; the file has failed by then and its objects are destroyed.
        t.SetLocalPose(pose.position, pose.rotation);
        t.SetLocalScale(pose.scale);
    }

    void ApplyComponents(SceneObject& object, const Json& list, const std::string& path, bool instance) {
        if (!list.is_array())
            return FieldProblem(path, "", "components", "expected an array, got " + JsonFieldReader::Describe(list));
        // Entries of a prefab instance change the instance's components of their type, in
        // order; entries beyond those add components.
        std::vector<const Component*> matched;
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& entry = list[i];
            const std::string where = "components[" + std::to_string(i) + "]";
            if (!entry.is_object()) {
                FieldProblem(path, "", where, "expected an object, got " + JsonFieldReader::Describe(entry));
                continue;
            }
            auto typeIt = entry.find("type");
            if (typeIt == entry.end() || !typeIt->is_string()) {
                FieldProblem(path, "", where, "a component needs a \"type\" name");
                continue;
            }
            const std::string type = typeIt->get<std::string>();
            for (auto it = entry.begin(); it != entry.end(); ++it)
                if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields" && !IsComment(it.key()))
                    FieldProblem(path, type, "", "unknown member " + Quote(it.key()));
            // The pose belongs to the object's own member, so a Transform entry is neither matched
            // nor created.
            if (type == "Transform") {
                FieldProblem(path, type, "", "set the pose with the object's \"transform\" member");
                continue;
            }
            Component* component = nullptr;
            // Only instances look for an existing component; in a plain object each entry adds its
            // own.
            if (instance)
                for (auto& c : object.Components())
                    if (c->IsAlive() && c->TypeName() == type &&
                        std::find(matched.begin(), matched.end(), c.get()) == matched.end()) {
                        component = c.get();
                        break;
                    }
            if (!component) {
                auto made = ComponentRegistry::Create(type);
                if (!made) {
                    FieldProblem(path, "", "", "unknown component type " + Quote(type));
                    continue;
                }
                component = object.AddComponent(std::move(made));
            }
            // Added components are recorded too, or the next entry of the same type would change
            // this one instead of adding another.
            matched.push_back(component);
            if (auto e = entry.find("enabled"); e != entry.end()) {
                if (e->is_boolean())
                    component->SetEnabled(e->get<bool>());
                else
                    FieldProblem(path, type, "enabled", "expected true or false, got " + JsonFieldReader::Describe(*e));
            }
            // Without "fields" nothing is queued for the second pass, so a cloned component keeps
            // the references it has.
            if (auto f = entry.find("fields"); f != entry.end()) {
                if (!f->is_object()) {
                    FieldProblem(path, type, "", "\"fields\" must be an object, got " + JsonFieldReader::Describe(*f));
                    continue;
                }
                ReadFields(*component, *f, path, type);
            }
        }
    }

    void ApplyChildren(SceneObject& object, const Json& list, const std::string& path, bool instance) {
        if (!list.is_array())
            return FieldProblem(path, "", "children", "expected an array, got " + JsonFieldReader::Describe(list));
        // In a prefab instance a child entry naming one of the prefab's children changes it;
        // any other entry adds a child.
        std::vector<const Transform*> matched;
        for (const Json& desc : list) {
            // An entry with "prefab" always adds a child, even if its name matches one the prefab
            // already has.
            if (instance && desc.is_object() && !desc.contains("prefab")) {
                auto n = desc.find("name");
                if (n != desc.end() && n->is_string()) {
                    Transform* existing = nullptr;
                    for (Transform* child : object.transform().Children())
                        if (child->sceneObject().name == n->get_ref<const std::string&>() &&
                            std::find(matched.begin(), matched.end(), child) == matched.end()) {
                            existing = child;
                            break;
                        }
                    if (existing) {
                        matched.push_back(existing);
                        // Passes instance as true, so components and children further down are
                        // matched against the prefab's in the same way.
                        Apply(existing->sceneObject(), desc, path + "/" + existing->sceneObject().name, true);
                        continue;
                    }
                }
            }
            BuildObject(desc, &object.transform(), path, "Object");
        }
    }

    // First pass over a component's fields: plain values are stored and references are only
    // checked for their form, as their targets may not exist yet. Member names the component does
    // not know are problems.
    void ReadFields(Component& component, const Json& fields, const std::string& path, const std::string& type) {
        JsonReadOptions options;
        options.rejectUnknownMembers = true;
        options.onProblem = [&](const std::string& field, const std::string& message) {
            FieldProblem(path, type, field, message);
        };
        options.onReference = [&](const std::string& field, ReferenceField&, const Json& value) {
            if (value.is_null()) return;
            const auto& text = value.get_ref<const std::string&>();
            // Empty text passes, as the second pass treats it like null and clears the field.
            if (!text.empty() && text[0] != '@' && text[0] != '#')
                FieldProblem(path, type, field,
                             "a reference is \"@Path\", \"@Path:Type\" or \"#Prefab\", got " + Quote(text));
        };
        JsonFieldReader reader(fields, options);
        component.VisitFields(reader);
        reader.Finish();
        // The component is queued even if its fields had problems, so its missing references are
        // reported in the same load.
        pending.push_back({component.GetId(), &fields, path, type});
    }

    // Searches only what this file built, so a path never reaches objects of other loaded scenes.
    // In a prefab the path starts below the root, while in a scene its first segment names a root.
    SceneObject* FindByPath(std::string_view path) {
        if (prefab) {
            auto* root = roots.empty() ? nullptr : dynamic_cast<SceneObject*>(Object::Resolve(roots.front()));
            if (!root) return nullptr;
            // "@." and a bare "@" both mean the prefab's root, and "@./Arm" is the same as "@Arm".
            if (path == "." || path.empty()) return root;
            if (path.starts_with("./")) path.remove_prefix(2);
            Transform* t = root->transform().Find(path);
            return t ? &t->sceneObject() : nullptr;
        }
        const size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        // Several roots may share a name. If the rest of the path is not found under the first of
        // them, the next one is tried: with two roots named Car, "Car/Door" finds the one that has
        // a Door.
        for (ObjectId id : roots) {
            auto* root = dynamic_cast<SceneObject*>(Object::Resolve(id));
            if (!root || root->name != first) continue;
            if (slash == std::string_view::npos) return root;
            if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->sceneObject();
        }
        return nullptr;
    }

    // Second pass for one reference. A '#' text points into a prefab's template, which is built
    // here if needed, and '@' goes through FindByPath. On a problem the field's id is left as it
    // was.
    void Resolve(ReferenceField& field, const Json& value, const std::string& path, const std::string& type,
                 const std::string& fieldPath) {
        if (value.is_null() || value.get_ref<const std::string&>().empty()) {
            // An explicit null or empty text clears the field, so an instance can drop a reference
            // its prefab sets.
            field.id = {};
            return;
        }
        const std::string& text = value.get_ref<const std::string&>();
        if (text[0] != '@' && text[0] != '#') return;  // reported by the first pass
        std::string target, typeName;
        SplitReference(text, target, typeName);
        auto problem = [&](const std::string& message) { FieldProblem(path, type, fieldPath, message); };
        SceneObject* object = nullptr;
        if (text[0] == '#') {
            std::string why;
            object = detail::FindOrBuildPrefab(target, problems, why);
            if (!object) return problem("missing reference " + Quote(text) + ": prefab " + Quote(target) + " " + why);
        } else {
            object = FindByPath(target);
            if (!object) return problem("missing reference " + Quote(text) + ": no object at " + Quote(target));
        }
        std::string error;
        if (!PickReferenceTarget(*object, typeName, field, error))
            problem("missing reference " + Quote(text) + ": " + error);
    }

    std::string label;
    bool prefab = false;
    // Owned by the caller and shared with the builders of nested prefabs.
    std::vector<std::string>& problems;
    size_t firstProblem = 0;
    std::vector<ObjectId> roots;
    std::vector<Pending> pending;
};

// On failure out is left as a discarded value and must not be built from.
bool Parse(std::string_view text, const std::string& label, Json& out, std::vector<std::string>& problems) {
    std::string error;
    out = BoundedJson::Parse(text, &error);
    if (!out.is_discarded()) return true;
    problems.push_back(label + ": malformed JSON: " + error);
    return false;
}

void LogProblems(const std::vector<std::string>& problems, size_t from = 0) {
    for (size_t i = from; i < problems.size(); ++i) Log::Error(problems[i]);
}

// Messages show the full path of a file when the caller gives no label.
std::string LabelFor(const std::filesystem::path& file, std::string_view label) {
    return label.empty() ? file.string() : std::string(label);
}

// Check builds and resolves exactly as Build does but keeps nothing, so both report the same
// problems.
enum class Mode { Build, Check };

SceneFileResult LoadScene(std::string_view text, const std::string& label, Mode mode) {
    SceneFileResult result;
    Json root;
    // Parsing comes before the batch opens, so this early return leaves no batch to close.
    if (!Parse(text, label, root, result.problems)) {
        LogProblems(result.problems);
        return result;
    }
    // From here there must be no return until the batch is closed.
    Runtime::BeginCreationBatch();
    FileBuilder builder(label, false, result.problems);
    builder.BuildScene(root);
    builder.ResolveReferences();
    const bool failed = builder.Failed();
    if (failed || mode == Mode::Check) {
        // Has to come before the batch closes, or the components about to be dropped would get
        // their Awake.
        builder.DestroyAll();
    } else {
        for (ObjectId id : builder.Roots())
            if (auto* o = dynamic_cast<SceneObject*>(Object::Resolve(id))) result.roots.push_back(o);
    }
    // Closing the batch creates what was built: every Awake sees resolved references.
    Runtime::EndCreationBatch();
    result.ok = !failed;
    LogProblems(result.problems);
    return result;
}

// Nothing is returned for a file that is missing or cannot be opened, with the problem recorded.
// An empty file is not an error here; it comes back as empty text and is left to the parser.
std::optional<std::string> ReadText(const std::filesystem::path& file, const std::string& label,
                                    std::vector<std::string>& problems) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        problems.push_back(label + ": no such file");
        return std::nullopt;
    }
    // Binary mode keeps the bytes as stored, with no line ending conversion.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        problems.push_back(label + ": cannot be read");
        return std::nullopt;
    }
    return std::move(text).str();
}

}  // namespace

namespace detail {

// Builds one prefab file into a template, or returns null with the reasons in problems. Nothing is
// logged here; that is left to whoever owns the list.
SceneObject* BuildPrefabTemplate(const std::string& name, const std::filesystem::path& file, const std::string& label,
                                 std::vector<std::string>& problems) {
    auto text = ReadText(file, label, problems);
    if (!text) return nullptr;
    Json root;
    if (!Parse(*text, label, root, problems)) return nullptr;
    // This can run while the file that uses the prefab has its own batch open, so begin and end
    // must stay paired on every path.
    Runtime::BeginCreationBatch();
    FileBuilder builder(label, true, problems);
    const size_t slash = name.rfind('/');
    // The default name is the last segment of the prefab name: "UI/Button" gives an object named
    // "Button" unless the file names it.
    SceneObject* tmpl = builder.BuildPrefab(root, slash == std::string::npos ? name : name.substr(slash + 1));
    builder.ResolveReferences();
    if (builder.Failed()) {
        builder.DestroyAll();
        // DestroyAll has just destroyed the template's tree, so the pointer must not reach the
        // prefab cache.
        tmpl = nullptr;
    }
    Runtime::EndCreationBatch();
    return tmpl;
}

}  // namespace detail

SceneFileResult SceneFile::Load(const std::filesystem::path& file, std::string_view label) {
    const std::string name = LabelFor(file, label);
    SceneFileResult result;
    auto text = ReadText(file, name, result.problems);
    if (!text) {
        LogProblems(result.problems);
        return result;
    }
    return LoadScene(*text, name, Mode::Build);
}

SceneFileResult SceneFile::LoadText(std::string_view text, std::string_view label) {
    return LoadScene(text, std::string(label), Mode::Build);
}

std::vector<std::string> SceneFile::Check(const std::filesystem::path& file, std::string_view label) {
    const std::string name = LabelFor(file, label);
    std::vector<std::string> problems;
    auto text = ReadText(file, name, problems);
    if (!text) {
        LogProblems(problems);
        return problems;
    }
    auto result = LoadScene(*text, name, Mode::Check);
    // Completes the destroys requested by DestroyAll, so the objects built for the check do not
    // linger after it.
    Runtime::FlushDestroys();
    return result.problems;
}

}  // namespace engine
