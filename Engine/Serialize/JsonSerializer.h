#pragma once
// The engine's JSON serialiser of public fields: one JSON object whose
// members are the public instance fields by name, in declaration order.
// Numbers, bools, strings, enums (by name), math types and nested records
// (objects of their fields; reading also takes [x, y, z] arrays for math types),
// lists/arrays (JSON arrays) and dictionaries
// (objects keyed by the key's text) are written; references to engine objects
// are not serialised.
#include <rttr/type>

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// The JSON serialiser of public fields.
class JsonSerializer {
public:
    // Compact text ("{"a":1,"b":"x"}"); pretty with 4-space indent when asked.
    static std::string ToJson(const rttr::instance& obj, bool pretty = false);
    static nlohmann::ordered_json ToJsonValue(const rttr::instance& obj);

    // Sets the fields named in `text` (members that name no field are ignored).
    // False, with an error line, when the text is not a JSON object; fields that
    // do not convert keep their value and log a warning.
    static bool FromJson(const std::string& text, const rttr::instance& obj);
    static bool FromJsonValue(const nlohmann::ordered_json& value, const rttr::instance& obj);
};

}  // namespace engine
