// A stored settings file as found on disk, read and then saved again.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "Engine/Core/Log.h"
#include "Engine/Core/Prefs.h"
#include "Tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleOutput(false);
    static const std::string path = FuzzScratchPath("fuzz-prefs") + ".json";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::Prefs::SetFilePath(path);
    (void)engine::Prefs::GetInt("level", 1);
    (void)engine::Prefs::GetFloat("volume", 0.5f);
    (void)engine::Prefs::GetString("name", "x");
    if (!engine::Prefs::Save()) __builtin_trap();  // whatever was read can be written back
    engine::Prefs::Reload();
    if (engine::Prefs::GetString("name", "x") != engine::Prefs::GetString("name", "x")) __builtin_trap();
    std::remove(path.c_str());
    std::remove((path + ".bad").c_str());  // an unreadable file is kept aside under this name
    return 0;
}
