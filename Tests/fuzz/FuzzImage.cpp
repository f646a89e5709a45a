// PNG (and the other image formats) decoded into a texture.
#include <stb_image.h>

#include <cstdint>
#include <cstdlib>

#include "Engine/Core/Log.h"
#include "Engine/Render/Texture.h"

// Inputs whose header claims more pixels than this are left out: decoding a
// picture near the loader's own side limit is the loader's intended work, and takes
// over the 1 s hang limit under the sanitizers (that limit has a test of its own).
constexpr long long kMaxFuzzPixels = 2048LL * 2048;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleOutput(false);
    int w = 0, h = 0, channels = 0;
    if (size > 0 && size < (1u << 30) &&
        stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels) &&
        std::llabs(static_cast<long long>(w) * h) > kMaxFuzzPixels)
        return 0;
    engine::Texture2D tex(1, 1);
    if (tex.LoadImage(data, size)) {
        if (tex.width() <= 0 || tex.height() <= 0) __builtin_trap();
        (void)tex.GetPixel(tex.width() - 1, tex.height() - 1);
    }
    return 0;
}
