#pragma once
// The image file formats textures are read from, told by their first bytes.
// The image library knows more (PNM, HDR, PSD, GIF, PIC), and tells them apart
// by content alone; only these are handed to it, and only the one a file's
// extension names.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

enum class ImageFileFormat { Any, Png, Jpeg, Bmp, Tga };

// The format ".png", ".jpg"/".jpeg", ".bmp" or ".tga" names (any case); Any otherwise.
ImageFileFormat ImageFormatOfPath(const std::string& path);
// "PNG", "JPEG", "BMP", "TGA" ("PNG, JPEG, BMP or TGA" for Any).
const char* ImageFormatName(ImageFileFormat format);
// The format the bytes' header shows: the signature of PNG, JPEG or BMP, or a
// TGA header of a known image type and depth (no other format's signature fits
// one). Any when it is none of these.
ImageFileFormat DetectImageFormat(const std::uint8_t* data, std::size_t size);

}  // namespace engine
