#pragma once
// Small text helpers shared by the parsers of tables, line records and the
// command runner.
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

// The parts of `s` between each `sep`, empty parts included; no quoting.
std::vector<std::string> Split(const std::string& s, char sep);

// Equal when ASCII letters are compared without case.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace engine::text
