#pragma once
// The JSON object serializer of plain records (GB_RECORD) and components: members in
// declaration order, enums as integers, vectors as {"x","y","z"}, colours as {"r","g","b","a"},
// nested records as objects, lists as arrays. References are not stored (written as null).
//
//   std::string text = engine::JsonUtility::ToJson(levels, true);
//   std::optional<Levels> back = engine::JsonUtility::FromJson<Levels>(text);
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/field_visitor.h"
#include "engine/reflect/json_field_reader.h"

namespace engine {

class JsonUtility {
public:
    // Spaces per indentation level of the pretty form.
    static constexpr int kIndent = 4;

    // The record as a JSON object; pretty adds line breaks and indentation.
    template <class T>
    static std::string ToJson(const T& record, bool pretty = false) {
        return Dump(ToJsonNode(record), pretty);
    }

    // A new record read from text. Members missing from the text keep the record's defaults;
    // unknown members are ignored. Malformed JSON or a member of the wrong type gives nullopt
    // and the reason in *error (logged as a warning when error is null).
    template <class T>
    [[nodiscard]] static std::optional<T> FromJson(std::string_view text, std::string* error = nullptr) {
        static_assert(std::is_default_constructible_v<T>, "FromJson needs a default-constructible record");
        std::optional<T> value(std::in_place);
        if (!Read(
                text, [&](FieldVisitor& v) { value->VisitFields(v); }, error))
            return std::nullopt;
        return value;
    }

    // Reads text over an existing object: members present replace field values, the others
    // keep theirs. False on failure, with the reason as for FromJson; a copyable record is
    // left untouched then, others may have taken the members read before the fault.
    template <class T>
    [[nodiscard]] static bool FromJsonOverwrite(std::string_view text, T& target, std::string* error = nullptr) {
        if constexpr (std::is_copy_constructible_v<T> && std::is_copy_assignable_v<T>) {
            T copy = target;
            if (!Read(
                    text, [&](FieldVisitor& v) { copy.VisitFields(v); }, error))
                return false;
            target = std::move(copy);
            return true;
        } else {
            return Read(
                text, [&](FieldVisitor& v) { target.VisitFields(v); }, error);
        }
    }

    // The same on parsed nodes, for callers that embed records in larger JSON documents.
    template <class T>
    static Json ToJsonNode(const T& record) {
        // Visiting needs a mutable object; the writer only reads.
        return WriteNode([&](FieldVisitor& v) { const_cast<T&>(record).VisitFields(v); });
    }
    template <class T>
    [[nodiscard]] static bool FromJsonNode(const Json& node, T& target, std::string* error = nullptr) {
        return ReadNode(
            node, [&](FieldVisitor& v) { target.VisitFields(v); }, error);
    }

    // Text of a node: compact, or pretty with kIndent spaces per level. Never throws: invalid
    // UTF-8 in strings is replaced.
    static std::string Dump(const Json& node, bool pretty);

private:
    using Visit = std::function<void(FieldVisitor&)>;
    static Json WriteNode(const Visit& visit);
    [[nodiscard]] static bool Read(std::string_view text, const Visit& visit, std::string* error);
    [[nodiscard]] static bool ReadNode(const Json& node, const Visit& visit, std::string* error);
};

}  // namespace engine
