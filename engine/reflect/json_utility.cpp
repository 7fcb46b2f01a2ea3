/*
 * Runs a field visit against a JSON writer or reader, so the templates in the header only have to
 * wrap a record in a callback. Text is parsed first and then goes through the same node path as
 * JSON that was already parsed. Failures come back as false with one message, sent to the caller's
 * string or, without one, to the log.
 */
#include "engine/reflect/json_utility.h"

#include "engine/base/log.h"
#include "engine/reflect/bounded_json.h"
#include "engine/reflect/json_field_writer.h"

namespace engine {
namespace {

void Fail(std::string* error, const std::string& message) {
    if (error)
        *error = message;
    else
        Log::Warning("JsonUtility: " + message);
}

}  // namespace

std::string JsonUtility::Dump(const Json& node, bool pretty) {
    return node.dump(pretty ? kIndent : -1, ' ', false, Json::error_handler_t::replace);
}

Json JsonUtility::WriteNode(const Visit& visit) {
    Json root = Json::object();
    JsonFieldWriter writer(root, JsonNotation::Record);
    visit(writer);
    return root;
}

bool JsonUtility::Read(std::string_view text, const Visit& visit, std::string* error) {
    std::string why;
    const Json root = BoundedJson::Parse(text, &why);
    // The visit has not run yet, so malformed text leaves the visited object as it was.
    if (root.is_discarded()) {
        Fail(error, why);
        return false;
    }
    return ReadNode(root, visit, error);
}

bool JsonUtility::ReadNode(const Json& node, const Visit& visit, std::string* error) {
    if (!node.is_object()) {
        Fail(error, "expected a JSON object, got " + JsonFieldReader::Describe(node));
        return false;
    }
    std::string first;
    JsonReadOptions options;
    options.onProblem = [&](const std::string& path, const std::string& message) {
        // Only the first problem is kept, since error holds a single message; the reader's own
        // count decides about failure below.
        if (first.empty()) first = path + ": " + message;
    };
    JsonFieldReader reader(node, options);
    try {
        // Values go straight into the visited object, so a failure further on can leave it partly
        // filled. FromJsonOverwrite visits a copy for this reason where the type allows it.
        visit(reader);
        reader.Finish();
    } catch (const std::exception& ex) {
        // The reader checks every type it takes; this is the last guard of a stored file.
        Fail(error, BoundedJson::CleanMessage(ex.what()));
        return false;
    }
    if (reader.ProblemCount() > 0) {
        Fail(error, first);
        return false;
    }
    return true;
}

}  // namespace engine
