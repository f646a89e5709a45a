#include "Game/VectorText.h"

#include <cstdio>

std::string VectorText(const engine::Vector3& v) {
    // Adding 0 turns a negative zero into 0, so it prints "0.00".
    auto c = [](float f) { return static_cast<double>(f) + 0.0; };
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", c(v.x), c(v.y), c(v.z));
    return buf;
}
