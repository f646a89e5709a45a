#pragma once
// Reading JSON text from files: one readable error with the line and column,
// and a bound on nesting (the readers that walk a document recurse).
#include <string>
#include <string_view>

#include "Engine/Core/JsonNesting.h"
#include "Engine/Serialize/ValueConvert.h"

namespace engine::serialize {

// Arrays and objects nest at most this deep in a scene, template or data file.
constexpr int kMaxJsonDepth = kMaxJsonNesting;
// Scene objects nest ("children") at most this deep.
constexpr int kMaxChildDepth = 100;

// Parses `text` (a UTF-8 byte-order mark is skipped). False with `error` set to
// "malformed JSON at line L, column C: <what the parser found>" or "nesting
// deeper than 512 levels at line L, column C".
bool ParseJsonText(const std::string& text, Json& out, std::string& error);

// "" when arrays and objects in `text` nest at most `limit` deep, else the
// error naming the line and column where the limit is passed.
std::string CheckNesting(std::string_view text, int limit);

}  // namespace engine::serialize
