// An asset bundle file (a zip) from disk: opened, every asset loaded, unloaded.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "Engine/Assets/AssetBundle.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleOutput(false);
    // Built on the first call and then kept; the process id in the name gives fuzzers running side
    // by side separate files.
    static const std::string path = FuzzScratchPath("fuzz-bundle") + ".ab";
    {
        // The enclosing block closes the stream, so the bytes are on file before LoadFromFile
        // opens the path; trunc drops the tail of a longer earlier input.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(path)) {
        (void)bundle->LoadAllAssets();
        bundle->Unload(true);
    }
    std::remove(path.c_str());
    engine::SceneRegistry::Clear();
    return 0;
}
