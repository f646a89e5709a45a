// Scene and template JSON: each input is loaded as a scene and as a template,
// then everything is destroyed.
#include <cstdint>
#include <string>

#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Serialize/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleOutput(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Only text that reads as JSON: anything else would be taken for a file path.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || text[first] != '{') return 0;
    engine::SceneFile::LoadScene(text, "fuzz");
    if (engine::SceneObject* root = engine::SceneFile::LoadTemplate(text, "fuzz"))
        engine::SceneFile::DestroyTemplate(root);
    engine::SceneRegistry::Clear();
    return 0;
}
