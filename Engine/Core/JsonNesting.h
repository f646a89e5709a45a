#pragma once
// One bound on how deep arrays and objects nest in any JSON the project reads
// (scenes, templates, assets, settings, records, console messages): the parser
// builds any depth, but copying, comparing, printing and every reader that
// walks a document recurse once per level.
#include <string>
#include <string_view>

namespace engine {

// Arrays and objects nest at most this deep.
constexpr int kMaxJsonNesting = 512;

// "" when arrays and objects in `text` nest at most `limit` deep, else
// "nesting deeper than <limit> levels at line L, column C" (one linear pass;
// brackets inside strings do not count).
std::string JsonNestingError(std::string_view text, int limit = kMaxJsonNesting);

}  // namespace engine
