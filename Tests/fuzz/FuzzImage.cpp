// PNG (and the other image formats) decoded into a texture.
#include <cstdint>

#include "Engine/Core/Log.h"
#include "Engine/Render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleOutput(false);
    engine::Texture2D tex(1, 1);
    if (tex.LoadImage(data, size)) {
        if (tex.width() <= 0 || tex.height() <= 0) __builtin_trap();
        (void)tex.GetPixel(tex.width() - 1, tex.height() - 1);
    }
    return 0;
}
