/*
 * Converts the GM message record to compact JSON text and back. Reading goes in stages: repair the
 * encoding, check nesting, parse, require an object, then copy members, with parser and type
 * errors rethrown as one exception type.
 */
#include "TessorCode/GM/WebGMJson.h"
#include "Engine/Core/JsonNesting.h"

#include <utf8.h>

#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace Tessor {

std::string WebGMJson::ToJson() const {
    nlohmann::ordered_json j;
    j["msgId"] = msgId;
    j["content"] = content;
    j["ip"] = ip;
    j["port"] = port;
    // Writes one line with non-ASCII text unescaped; the replace handler substitutes malformed
    // UTF-8 in a member, where the default handler would throw.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

WebGMJson WebGMJson::FromJson(const std::string& text) {
    std::string clean;
    if (utf8::is_valid(text.begin(), text.end())) {
        clean = text;
    } else {
        utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(clean));
    }
    nlohmann::ordered_json j;
    if (std::string deep = engine::JsonNestingError(clean); !deep.empty())
        throw std::invalid_argument("GM message is not JSON: " + deep);
    try {
        j = nlohmann::ordered_json::parse(clean);
    } catch (const nlohmann::json::exception& e) {
        throw std::invalid_argument(std::string("GM message is not JSON: ") + e.what());
    }
    // Without this check, valid JSON such as [] would find no members and return a default record.
    if (!j.is_object()) throw std::invalid_argument("GM message is not a JSON object");
    WebGMJson out;
    try {
        // A null member counts as missing, so the default 0 stays.
        if (auto it = j.find("msgId"); it != j.end() && !it->is_null()) out.msgId = it->get<int32_t>();
        if (auto it = j.find("content"); it != j.end() && !it->is_null())
            out.content = it->get<std::string>();
        if (auto it = j.find("ip"); it != j.end() && !it->is_null()) out.ip = it->get<std::string>();
        // The port must be a JSON string: "8080" is accepted, while a bare 8080 throws.
        if (auto it = j.find("port"); it != j.end() && !it->is_null()) out.port = it->get<std::string>();
    } catch (const nlohmann::json::exception& e) {
        throw std::invalid_argument(std::string("GM message has a member of the wrong type: ") + e.what());
    }
    return out;
}

}  // namespace Tessor
