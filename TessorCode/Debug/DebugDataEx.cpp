#include "TessorCode/Debug/DebugDataEx.h"

#include <nlohmann/json.hpp>

namespace Tessor {

std::string DebugDataEx::ToJson() const {
    nlohmann::ordered_json j;
    j["account"] = account;
    j["playerName"] = playerName;
    j["devices"] = devices;
    j["context"] = context;
    j["stackTrace"] = stackTrace;
    // Bytes that are not UTF-8 become U+FFFD instead of failing the report.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Tessor
