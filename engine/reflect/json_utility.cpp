#include "engine/reflect/json_utility.h"

#include "engine/base/log.h"
#include "engine/reflect/json_field_writer.h"

namespace engine {
namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest is the useful part.
std::string CleanParseMessage(const std::string& what) {
    const size_t close = what.find("] ");
    return close != std::string::npos && what.starts_with("[json.exception") ? what.substr(close + 2) : what;
}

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
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& ex) {
        Fail(error, CleanParseMessage(ex.what()));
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
        if (first.empty()) first = path + ": " + message;
    };
    JsonFieldReader reader(node, options);
    visit(reader);
    reader.Finish();
    if (reader.ProblemCount() > 0) {
        Fail(error, first);
        return false;
    }
    return true;
}

}  // namespace engine
