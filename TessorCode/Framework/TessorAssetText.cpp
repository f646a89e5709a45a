/*
 * Fetches a text asset and picks single values out of it, scanning line by line at each request,
 * with no parsed table kept between calls.
 */
#include "TessorCode/Framework/TessorAssetText.h"

#include "Engine/Assets/Resources.h"
#include "Engine/Assets/TextAsset.h"

namespace Tessor {

std::string TessorAssetValue(const std::string& text, const std::string& key) {
    size_t start = 0;
    // The <= admits an empty last line at start == size, where find gives npos and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.rfind(key, 0) == 0) {
            size_t eq = line.find('=');
            if (eq == std::string::npos) return {};
            // For "A=b=c", eq is 1 and eq2 is 3, so the value is "b".
            size_t eq2 = line.find('=', eq + 1);
            std::string value =
                line.substr(eq + 1, eq2 == std::string::npos ? std::string::npos : eq2 - eq - 1);
            while (!value.empty() && value.front() == '\r') value.erase(0, 1);
            while (!value.empty() && value.back() == '\r') value.pop_back();
            return value;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

bool LoadTessorAsset(std::string& text) {
    auto* asset = engine::Resources::Load<engine::TextAsset>("TessorAsset");
    if (!asset) return false;
    text = asset->text();
    return true;
}

}  // namespace Tessor
