#pragma once
// A text or binary file from the asset store (.txt .bytes .csv, and .json files
// that are neither templates, scenes nor data assets).
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"

namespace engine {

// A text or binary file from the asset store.
class TextAsset : public Object {
    RTTR_ENABLE(Object)
public:
    TextAsset() = default;
    TextAsset(std::string name, std::vector<uint8_t> bytes);

    // The file's bytes as UTF-8 text (a leading UTF-8 byte-order mark is dropped).
    std::string text() const;
    // The file's bytes exactly as stored.
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace engine
