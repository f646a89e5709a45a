// Image bytes decoded into a texture as each file name would have them: named
// by no extension and by each one the loader takes (PNG, JPEG, BMP, TGA).
#include <cstdint>

#include "Engine/Core/Log.h"
#include "Engine/Render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleOutput(false);
    using engine::ImageFileFormat;
    for (ImageFileFormat format : {ImageFileFormat::Any, ImageFileFormat::Png, ImageFileFormat::Jpeg,
                                   ImageFileFormat::Bmp, ImageFileFormat::Tga}) {
        engine::Texture2D tex(1, 1);
        std::string why;
        if (tex.LoadImage(data, size, &why, format)) {
            if (tex.width() <= 0 || tex.height() <= 0) __builtin_trap();
            (void)tex.GetPixel(tex.width() - 1, tex.height() - 1);
        } else if (why.empty()) {
            __builtin_trap();  // a refusal always says why
        }
    }
    return 0;
}
