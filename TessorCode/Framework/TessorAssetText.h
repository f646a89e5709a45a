#pragma once
// The key=value start-up text "TessorAsset": lines separated by line feeds; the
// first line that begins with the key is taken (a prefix match); the value is
// the text between the first and the second "=" (all after the first when
// there is one), carriage returns trimmed from both ends. No matching line, or
// a line without "=", gives an empty value.
#include <string>

namespace Tessor {

std::string TessorAssetValue(const std::string& text, const std::string& key);
// Loads the text resource "TessorAsset" from the resources folder; false when there is none.
bool LoadTessorAsset(std::string& text);

}  // namespace Tessor
