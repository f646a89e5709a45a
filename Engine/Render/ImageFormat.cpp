/*
 * Tells image file formats apart, either by a path's extension or by a file's first bytes, and
 * gives each a name for display. The two lookups are independent, and both answer Any when nothing
 * matches.
 */
#include "Engine/Render/ImageFormat.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace engine {

ImageFileFormat ImageFormatOfPath(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory, so "a.b/photo" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return ImageFileFormat::Any;
    std::string ext = path.substr(dot);
    // tolower is undefined for negative values other than EOF, so the unsigned char parameter
    // matters for bytes above 127.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".png") return ImageFileFormat::Png;
    if (ext == ".jpg" || ext == ".jpeg") return ImageFileFormat::Jpeg;
    if (ext == ".bmp") return ImageFileFormat::Bmp;
    if (ext == ".tga") return ImageFileFormat::Tga;
    return ImageFileFormat::Any;
}

const char* ImageFormatName(ImageFileFormat format) {
    switch (format) {
        case ImageFileFormat::Png:
            return "PNG";
        case ImageFileFormat::Jpeg:
            return "JPEG";
        case ImageFileFormat::Bmp:
            return "BMP";
        case ImageFileFormat::Tga:
            return "TGA";
        case ImageFileFormat::Any:
            break;
    }
    return "PNG, JPEG, BMP or TGA";
}

// Every test checks the size before it reads, so d is not touched when size is 0 and short input
// ends as Any. The formats with a signature go first, leaving the looser TGA check for last.
ImageFileFormat DetectImageFormat(const std::uint8_t* d, std::size_t size) {
    static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(d, png, 8) == 0) return ImageFileFormat::Png;
    if (size >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return ImageFileFormat::Jpeg;
    if (size >= 2 && d[0] == 'B' && d[1] == 'M') return ImageFileFormat::Bmp;
    // TGA has no signature: an 18-byte header with a colour map flag of 0 or 1
    // (which no other format's signature has in its second byte), a known image
    // type, a known depth and a size.
    if (size >= 18 && d[1] <= 1) {
        const std::uint8_t type = d[2], depth = d[16];
        const bool knownType = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
        const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
        // Both are stored low byte first: the bytes 0x80 0x02 give 0x280, which is 640.
        const int width = d[12] | d[13] << 8, height = d[14] | d[15] << 8;
        if (knownType && knownDepth && width > 0 && height > 0) return ImageFileFormat::Tga;
    }
    return ImageFileFormat::Any;
}

}  // namespace engine
