// Scene and template JSON read as the game reads them: the program links the
// game, so every registered component (physics, audio, UI, the framework's and
// the game's own) can be named, and assets and templates resolve from the
// project's Assets folder. Each input is loaded as a scene and runs a few
// frames, then is loaded as a template; then everything is destroyed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <rttr/type>

#include "Engine/Core/Application.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/TypeNameTable.h"
#include "Engine/Serialize/SceneFile.h"

namespace {

void FuzzSceneSetUp() {
    engine::Log::SetConsoleOutput(false);
    engine::Application::SetDataPath(FUZZ_ASSETS_DIR);
    // The target is worth nothing if the game's components are not registered.
    for (const char* name :
         {"BaseTank", "BoxCollider", "Animator", "ParticleSystem", "Tessor.WebGMControl"}) {
        if (!engine::reflect::TypeByName(name).is_valid()) {
            std::fprintf(stderr, "fuzz_scene: component type %s is not registered\n", name);
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (FuzzSceneSetUp(), true);
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Only text that reads as JSON: anything else would be taken for a file path.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || text[first] != '{') return 0;
    if (engine::SceneFile::LoadScene(text, "fuzz")) engine::PlayerLoop::Run(3, 1.0f / 60.0f);
    if (engine::SceneObject* root = engine::SceneFile::LoadTemplate(text, "fuzz"))
        engine::SceneFile::DestroyTemplate(root);
    engine::SceneRegistry::Clear();
    engine::PlayerLoop::Reset();
    return 0;
}
