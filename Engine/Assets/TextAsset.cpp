/*
 * Keeps a file's bytes unchanged: text() builds a new string on each call, leaving out a leading
 * byte-order mark, and that text is the one property registered for reflection.
 */
#include "Engine/Assets/TextAsset.h"

#include "Engine/Reflect/RttrClass.h"

namespace engine {

TextAsset::TextAsset(std::string name, std::vector<uint8_t> bytes)
    : Object(std::move(name)), bytes_(std::move(bytes)) {}

std::string TextAsset::text() const {
    size_t skip = 0;
    if (bytes_.size() >= 3 && bytes_[0] == 0xEF && bytes_[1] == 0xBB && bytes_[2] == 0xBF) skip = 3;
    return std::string(bytes_.begin() + static_cast<std::ptrdiff_t>(skip), bytes_.end());
}

}  // namespace engine

RTTR_REGISTRATION {
    engine::reflect::RttrClass<engine::TextAsset>("TextAsset")
        .property_readonly("text", &engine::TextAsset::text);
}
