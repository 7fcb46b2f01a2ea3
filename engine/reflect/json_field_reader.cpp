/*
 * Reads JSON into the fields a visitor pass presents, checking type and range before assigning, so
 * a refused value leaves its field unchanged. A reader works either on an object, looking members
 * up by name, or on one element value that answers to whatever name is asked for. Record and Array
 * create inner readers that share the options and add their problem counts to the outer one. With
 * referencesOnly set, plain fields return early while records and arrays are still walked to reach
 * the references inside. Finish belongs after the visit, because it compares the object's members
 * with the names claimed during it.
 */
#include "engine/reflect/json_field_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// The order matches the float arrays passed to ReadFloats. Two- and three-component vectors use
// only the first entries of the same table, so "z" is an unknown member for a Vec2.
constexpr const char* kXyzw[] = {"x", "y", "z", "w"};
constexpr const char* kRgba[] = {"r", "g", "b", "a"};

// Members whose key starts with "//" are notes in the JSON; they are not reported as unknown even
// when unknown members are rejected.
bool IsComment(const std::string& key) { return key.starts_with("//"); }

// 1e300 is a double but would be an infinite float.
bool FitsFloat(const Json& number) { return std::abs(number.get<double>()) <= std::numeric_limits<float>::max(); }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes "#RRGGBB" or "#RRGGBBAA" in either letter case and writes out only once every digit has
// been checked. "#FF8000" gives 1, 128/255 (about 0.502), 0 and alpha 1.
bool ParseHexColour(std::string_view text, Color& out) {
    if (text.empty() || text.front() != '#') return false;
    text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return false;
    // Alpha starts at 1 and not at out's alpha, so six digits always mean an opaque colour.
    float parts[4] = {out.r, out.g, out.b, 1.0f};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        const int hi = HexDigit(text[2 * i]);
        const int lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color(parts[0], parts[1], parts[2], parts[3]);
    return true;
}

std::string EnumNames(std::span<const EnumEntry> entries) {
    std::string names;
    for (const auto& e : entries) {
        if (!names.empty()) names += ", ";
        names += e.name;
    }
    return names;
}

}  // namespace

JsonFieldReader::JsonFieldReader(const Json& object, const JsonReadOptions& opts, std::string pathPrefix)
    : JsonFieldReader(object, opts, std::move(pathPrefix), false) {}

// The node and the options are held by reference, so both must outlive the reader.
JsonFieldReader::JsonFieldReader(const Json& n, const JsonReadOptions& opts, std::string p, bool isElement)
    : node(n), options(opts), path(std::move(p)), element(isElement) {}

// In element mode Find returns the value itself for any name, PathOf returns the path unchanged
// and Finish does nothing.
JsonFieldReader JsonFieldReader::ForValue(const Json& value, const JsonReadOptions& opts, std::string p) {
    return JsonFieldReader(value, opts, std::move(p), true);
}

std::string JsonFieldReader::Describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        default:
            return "an unsupported value";
    }
}

// With path "settings", the name "gain" gives "settings.gain". An element reader's path, such as
// "targets[2]", is already complete.
std::string JsonFieldReader::PathOf(std::string_view name) const {
    if (element || name.empty()) return path;
    if (path.empty()) return std::string(name);
    return path + "." + std::string(name);
}

void JsonFieldReader::Problem(std::string_view name, const std::string& message) {
    // Counted even when no callback is set, so ProblemCount stays usable on its own.
    ++problems;
    if (options.onProblem) options.onProblem(PathOf(name), message);
}

const Json* JsonFieldReader::Find(std::string_view name) {
    if (element) return &node;
    if (!node.is_object()) return nullptr;
    auto it = node.find(name);
    if (it == node.end()) return nullptr;
    // Claimed as soon as it is found, before its type is looked at. A null or wrongly typed member
    // is therefore not reported a second time as unknown.
    claimed.emplace_back(name);
    return &*it;
}

void JsonFieldReader::Finish() {
    // The references pass is skipped because the first pass over the same object has already
    // reported its unknown members.
    if (element || !options.rejectUnknownMembers || options.referencesOnly || !node.is_object()) return;
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (IsComment(it.key())) continue;
        if (std::find(claimed.begin(), claimed.end(), it.key()) == claimed.end()) Problem(it.key(), "unknown field");
    }
}

void JsonFieldReader::Bool(std::string_view name, bool& value) {
    const Json* v = Find(name);
    if (!v || v->is_null() || options.referencesOnly) return;
    if (!v->is_boolean()) return Problem(name, "expected true or false, got " + Describe(*v));
    value = v->get<bool>();
}

// Accepts integers and floats without a fraction, so 3.0 reads as 3 while 2.5 is refused. The
// range is checked in the wide type before each cast, since narrowing first could turn a large
// number into a plausible small one.
void JsonFieldReader::Int(std::string_view name, int& value) {
    const Json* v = Find(name);
    if (!v || v->is_null() || options.referencesOnly) return;
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    // is_number_integer is also true for unsigned values, so the second test leaves only the
    // signed ones here. The parser stores non-negative integers as unsigned, and those take the
    // next branch.
    if (v->is_number_integer() && !v->is_number_unsigned()) {
        const auto i = v->get<int64_t>();
        if (i < lo || i > hi) return Problem(name, "integer out of range");
        value = static_cast<int>(i);
    } else if (v->is_number_unsigned()) {
        const auto u = v->get<uint64_t>();
        // 3000000000 is above 2147483647 and is refused here. Reading as uint64_t keeps values of
        // 2^63 and more from wrapping to negatives.
        if (u > static_cast<uint64_t>(hi)) return Problem(name, "integer out of range");
        value = static_cast<int>(u);
    } else if (v->is_number_float()) {
        const double d = v->get<double>();
        // The range test has to come before the cast, because converting a double that does not
        // fit in an int is undefined.
        if (std::floor(d) != d || d < lo || d > hi) return Problem(name, "expected an integer, got " + v->dump());
        value = static_cast<int>(d);
    } else {
        Problem(name, "expected an integer, got " + Describe(*v));
    }
}

void JsonFieldReader::Float(std::string_view name, float& value) {
    const Json* v = Find(name);
    if (!v || v->is_null() || options.referencesOnly) return;
    if (!v->is_number()) return Problem(name, "expected a number, got " + Describe(*v));
    if (!FitsFloat(*v)) return Problem(name, "number out of range");
    value = v->get<float>();
}

void JsonFieldReader::Double(std::string_view name, double& value) {
    const Json* v = Find(name);
    if (!v || v->is_null() || options.referencesOnly) return;
    if (!v->is_number()) return Problem(name, "expected a number, got " + Describe(*v));
    value = v->get<double>();
}

void JsonFieldReader::String(std::string_view name, std::string& value) {
    const Json* v = Find(name);
    // Null is not part of this early return as it is in the other plain fields, because here it
    // clears the string.
    if (!v || options.referencesOnly) return;
    if (v->is_null()) {
        value.clear();
        return;
    }
    if (!v->is_string()) return Problem(name, "expected a string, got " + Describe(*v));
    value = v->get<std::string>();
}

// Fills out completely or not at all: values are gathered in a local copy and copied back only
// after the whole input has passed. The copy starts from out, so components that are not given
// keep their value; {"y": 5} on (1, 2, 3) gives (1, 5, 3). count must not exceed 4, the size of
// that copy.
bool JsonFieldReader::ReadFloats(std::string_view name, const Json& v, float* out, int count, const char* const* keys,
                                 int minCount) {
    float values[4];
    std::copy(out, out + count, values);
    if (v.is_array()) {
        // Only colours pass a minCount below count. A shorter array leaves the tail of out as the
        // caller prepared it.
        if (static_cast<int>(v.size()) < minCount || static_cast<int>(v.size()) > count) {
            Problem(name, "expected " +
                              (minCount == count ? std::to_string(count)
                                                 : std::to_string(minCount) + " to " + std::to_string(count)) +
                              " numbers, got " + std::to_string(v.size()));
            return false;
        }
        for (size_t i = 0; i < v.size(); ++i) {
            // The type test must come first, because FitsFloat converts the element to double and
            // the library throws if it is not a number.
            if (!v[i].is_number() || !FitsFloat(v[i])) {
                Problem(name, "element " + std::to_string(i) + " is " +
                                  (v[i].is_number() ? std::string("out of range") : Describe(v[i])) +
                                  ", expected a number");
                return false;
            }
            values[i] = v[i].get<float>();
        }
    } else if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            // Searches only the first count keys. The position found is also the index of the
            // component, so the order of members in the JSON does not matter.
            const auto* key = std::find_if(keys, keys + count, [&](const char* k) { return it.key() == k; });
            if (key == keys + count) {
                if (options.rejectUnknownMembers && !IsComment(it.key())) {
                    Problem(name, "unknown member \"" + it.key() + "\"");
                    return false;
                }
                // Reached by notes, and by other unknown members when the options tolerate them.
                continue;
            }
            if (!it->is_number() || !FitsFloat(*it)) {
                Problem(name, "member \"" + it.key() + "\" is " +
                                  (it->is_number() ? std::string("out of range") : Describe(*it)) +
                                  ", expected a number");
                return false;
            }
            values[key - keys] = it->get<float>();
        }
    } else {
        Problem(name, "expected an array or object of numbers, got " + Describe(v));
        return false;
    }
    std::copy(values, values + count, out);
    return true;
}

void JsonFieldReader::Vec2(std::string_view name, Vector2& value) {
    const Json* v = Find(name);
    if (!v || v->is_null() || options.referencesOnly) return;
    float f[2] = {value.x, value.y};
    if (ReadFloats(name, *v, f, 2, kXyzw, 2)) value = {f[0], f[1]};
}

void JsonFieldReader::Vec3(std::string_view name, Vector3& value) {
    const Json* v = Find(name);
    if (!v || v->is_null() || options.referencesOnly) return;
    float f[3] = {value.x, value.y, value.z};
    if (ReadFloats(name, *v, f, 3, kXyzw, 3)) value = {f[0], f[1], f[2]};
}

void JsonFieldReader::Vec4(std::string_view name, Vector4& value) {
    const Json* v = Find(name);
    if (!v || v->is_null() || options.referencesOnly) return;
    float f[4] = {value.x, value.y, value.z, value.w};
    if (ReadFloats(name, *v, f, 4, kXyzw, 4)) value = {f[0], f[1], f[2], f[3]};
}

void JsonFieldReader::Quat(std::string_view name, Quaternion& value) {
    const Json* v = Find(name);
    if (!v || v->is_null() || options.referencesOnly) return;
    // Three array values, or an object without "w", are read as Euler degrees; anything else is
    // read as raw components. {"y": 90} thus starts from the current Euler angles and replaces
    // only y.
    const bool euler = (v->is_array() && v->size() == 3) || (v->is_object() && !v->contains("w"));
    if (euler) {
        const Vector3 e = value.eulerAngles();
        float f[3] = {e.x, e.y, e.z};
        if (ReadFloats(name, *v, f, 3, kXyzw, 3)) value = Quaternion::Euler(f[0], f[1], f[2]);
        return;
    }
    float f[4] = {value.x, value.y, value.z, value.w};
    if (!ReadFloats(name, *v, f, 4, kXyzw, 4)) return;
    const Quaternion q{f[0], f[1], f[2], f[3]};
    // The squared length is compared, so this refuses lengths under about 1e-6, which give no
    // meaningful rotation. Other lengths are accepted and normalized: [0, 0, 0, 2] becomes (0, 0,
    // 0, 1).
    if (Quaternion::Dot(q, q) < 1e-12f) return Problem(name, "a rotation cannot be all zeros");
    value = q.normalized();
}

void JsonFieldReader::Colour(std::string_view name, Color& value) {
    const Json* v = Find(name);
    if (!v || v->is_null() || options.referencesOnly) return;
    if (v->is_string()) {
        Color c = value;
        if (!ParseHexColour(v->get_ref<const std::string&>(), c))
            return Problem(name,
                           "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + v->get<std::string>() + "\"");
        value = c;
        return;
    }
    float f[4] = {value.r, value.g, value.b, value.a};
    // An array of three means opaque, as six hex digits do. An object without "a" keeps the
    // current alpha instead, since f was filled from value.
    if (v->is_array() && v->size() == 3) f[3] = 1.0f;
    if (ReadFloats(name, *v, f, 4, kRgba, 3)) value = Color(f[0], f[1], f[2], f[3]);
}

// Stores only values found in entries, whether given by name or by number. Names must match
// exactly, including case. Unlike Int, a float such as 2.0 is refused.
void JsonFieldReader::Enum(std::string_view name, int& value, std::span<const EnumEntry> entries) {
    const Json* v = Find(name);
    if (!v || v->is_null() || options.referencesOnly) return;
    if (v->is_string()) {
        const auto& text = v->get_ref<const std::string&>();
        for (const auto& e : entries)
            if (e.name == text) {
                value = e.value;
                return;
            }
        return Problem(name, "unknown enum member \"" + text + "\" (expected one of " + EnumNames(entries) + ")");
    }
    if (v->is_number_integer()) {
        const auto i = v->get<int64_t>();
        for (const auto& e : entries)
            if (e.value == i) {
                value = e.value;
                return;
            }
        return Problem(name, "enum value " + std::to_string(i) + " is not one of " + EnumNames(entries));
    }
    Problem(name, "expected an enum member name or integer, got " + Describe(*v));
}

void JsonFieldReader::Reference(std::string_view name, ReferenceField& field) {
    const Json* v = Find(name);
    if (!v) return;
    if (!v->is_null() && !v->is_string()) {
        // The first pass reports the shape; the second would only repeat it.
        if (!options.referencesOnly)
            Problem(name, "expected a reference \"@Path\", \"@Path:Type\" or \"#Prefab\", got " + Describe(*v));
        return;
    }
    // Null is passed on, so the callback can tell an explicit "no reference" from a missing
    // member, which returned earlier. The call is made in either pass when a callback is set.
    if (options.onReference) options.onReference(PathOf(name), field, *v);
}

void JsonFieldReader::Record(std::string_view name, const std::function<void(FieldVisitor&)>& visitFields) {
    const Json* v = Find(name);
    if (!v || v->is_null()) return;
    if (!v->is_object()) {
        if (!options.referencesOnly) Problem(name, "expected an object, got " + Describe(*v));
        return;
    }
    // Made in object mode even when this reader is an element, so members are looked up by name
    // and their paths continue as "targets[2].x".
    JsonFieldReader inner(*v, options, PathOf(name), false);
    visitFields(inner);
    inner.Finish();
    // The inner reader has already sent its problems to the shared callback; only the count is
    // carried up, so the outermost ProblemCount covers the whole tree.
    problems += inner.problems;
}

void JsonFieldReader::Array(std::string_view name, ArrayField& array) {
    const Json* v = Find(name);
    if (!v || v->is_null()) return;
    if (!v->is_array()) {
        if (!options.referencesOnly) Problem(name, "expected an array, got " + Describe(*v));
        return;
    }
    if (options.referencesOnly) {
        // Sized by the first pass; a size that differs means that pass failed here.
        if (array.Size() != v->size()) return;
    } else {
        // The field takes the length of the JSON array, so an empty array empties it. This must
        // precede the loop, which visits by JSON index.
        array.Resize(v->size());
    }
    const std::string base = PathOf(name);
    for (size_t i = 0; i < v->size(); ++i) {
        // Element mode lets VisitElement use any field name, and the index in the path makes
        // problems read like "targets[2]".
        JsonFieldReader inner((*v)[i], options, base + "[" + std::to_string(i) + "]", true);
        array.VisitElement(i, inner);
        problems += inner.problems;
    }
}

}  // namespace engine
