#pragma once
// One error report: five text fields, sent in this order.
#include <string>

namespace Tessor {

// One error report as sent over HTTP.
struct DebugDataEx {
    std::string account;
    std::string playerName;
    std::string devices;
    std::string context;
    std::string stackTrace;

    // Compact JSON: one object, the five fields as strings in declaration order.
    std::string ToJson() const;
};

}  // namespace Tessor
