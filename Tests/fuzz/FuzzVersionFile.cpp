// The bundle folder's version file, read from disk (UTF-16LE or UTF-8 text).
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "Engine/Core/Log.h"
#include "TessorCodeTool/Version/ABVersion.h"
#include "Tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleOutput(false);
    static const std::string path = FuzzScratchPath("fuzz-version") + ".txt";
    {
        // The stream is closed at the end of this block, so ReadVersionTXT finds the whole input
        // on file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Tessor::ABVersion::ReadVersionTXT(path);
    // ReadVersionTXT leaves its result in ABVersion's static state, so lines() is looked at only
    // after the call. An empty list passes.
    for (const auto& line : Tessor::ABVersion::lines())
        if (line.find('\n') != std::string::npos) __builtin_trap();  // lines are split
    std::remove(path.c_str());
    return 0;
}
