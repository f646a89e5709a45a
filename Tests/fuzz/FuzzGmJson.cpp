// The GM console's message JSON: any text either parses or is refused with
// std::invalid_argument, and a parsed message survives a round trip unchanged.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "TessorCode/GM/WebGMJson.h"

using Tessor::WebGMJson;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    WebGMJson m;
    try {
        m = WebGMJson::FromJson(text);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    WebGMJson back = WebGMJson::FromJson(m.ToJson());
    if (back.msgId != m.msgId || back.content != m.content || back.ip != m.ip || back.port != m.port)
        std::abort();
    return 0;
}
