#pragma once
// The GM console's message record and its JSON form (members in the order
// msgId, content, ip, port).
#include <cstdint>
#include <string>

namespace Tessor {

// A GM console message and its JSON form.
class WebGMJson {
public:
    // Message kinds.
    static constexpr int32_t RunCode = 0;
    static constexpr int32_t SwitchLog = 1;
    // The tool's first message when the console asks for a token: `content` is the token.
    static constexpr int32_t Token = 2;
    static constexpr int32_t Say = 5;
    static constexpr int32_t LogLine = 1000;

    int32_t msgId = 0;
    std::string content;
    std::string ip;
    std::string port;

    std::string ToJson() const;
    // Parses UTF-8 JSON text; invalid UTF-8 sequences are replaced by U+FFFD first,
    // as a text decoder would. Missing members keep their defaults. Throws
    // std::invalid_argument (with the parser's message) for text that is not a
    // JSON object of this shape.
    static WebGMJson FromJson(const std::string& text);
};

// The record a tool may send to describe a console's address (not used by the console).
struct WebGMSericeInfo {
    std::string ip;
    std::string port;
};

}  // namespace Tessor
