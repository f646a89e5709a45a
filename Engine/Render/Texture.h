#pragma once
// Textures: a common base with size and sampling settings, and Texture2D, an
// RGBA8 pixel buffer on the CPU. Pixel (0, 0) is the lower-left corner (rows
// run bottom to top); PNG files are stored top row first and flipped on the
// way in and out. The GL backend re-uploads when version() changed (Apply).
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Engine/Render/ImageFormat.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror, MirrorOnce };
enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5 };

// The base of textures: size and sampling.
class Texture : public Object {
    RTTR_ENABLE(Object)
public:
    Texture() = default;
    explicit Texture(std::string name) : Object(std::move(name)) {}

    int width() const { return width_; }
    int height() const { return height_; }
    FilterMode filterMode() const { return filterMode_; }
    void set_filterMode(FilterMode m) {
        filterMode_ = m;
        ++version_;
    }
    TextureWrapMode wrapMode() const { return wrapMode_; }
    void set_wrapMode(TextureWrapMode m) {
        wrapMode_ = m;
        ++version_;
    }
    int anisoLevel() const { return anisoLevel_; }
    void set_anisoLevel(int a) { anisoLevel_ = a; }
    // Increases when the GL copy must be refreshed.
    std::uint64_t version() const { return version_; }

protected:
    int width_ = 0;
    int height_ = 0;
    FilterMode filterMode_ = FilterMode::Bilinear;
    TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
    int anisoLevel_ = 1;
    std::uint64_t version_ = 1;
};

class RenderTexture;

// An RGBA pixel texture held on the CPU.
class Texture2D : public Texture {
    RTTR_ENABLE(Texture)
public:
    // Pixels start transparent black. A negative size is refused (std::invalid_argument).
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }

    // Out-of-range coordinates clamp to the edge (a 0 x 0 texture reads clear).
    Color GetPixel(int x, int y) const;
    // Out-of-range writes are ignored.
    void SetPixel(int x, int y, const Color& c);
    // Bilinear sample at normalised coordinates (clamped).
    Color GetPixelBilinear(float u, float v) const;
    std::vector<Color> GetPixels() const;
    // Needs width x height colours (std::invalid_argument otherwise).
    void SetPixels(const std::vector<Color>& colors);
    const std::vector<Color32>& GetPixels32() const { return pixels_; }
    void SetPixels32(const std::vector<Color32>& colors);
    // Marks the pixels changed for the GL backend.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    // New size; pixels are cleared.
    bool Reinitialize(int width, int height);
    bool Resize(int width, int height) { return Reinitialize(width, height); }

    // Decodes PNG (or JPEG, BMP, TGA) bytes into this texture, replacing size and pixels.
    // False (texture unchanged) for bytes that are not an image of `format` (any
    // of the four: told by the header, see ImageFormat.h; other formats the image
    // library knows are never decoded).
    // Images wider or taller than kMaxImageSide pixels are refused before they are
    // decoded (a small file can decode to gigabytes); `why` gets the reason.
    static constexpr int kMaxImageSide = 8192;
    // Nor more pixels than 4096 x 4096 in all (a 54-byte header of 8192 x 8192
    // took 512 MB: the decoded picture and the texture's copy of it).
    static constexpr long long kMaxImagePixels = 4096LL * 4096;
    bool LoadImage(const std::vector<std::uint8_t>& bytes, bool markNonReadable = false);
    bool LoadImage(const std::uint8_t* data, size_t size, std::string* why = nullptr,
                   ImageFileFormat format = ImageFileFormat::Any);
    std::vector<std::uint8_t> EncodeToPNG() const;
    // Copies a rectangle of the active render texture (RenderTexture::active())
    // to (destX, destY). Without an active render texture nothing is copied and
    // a warning is logged.
    void ReadPixels(const Rect& source, int destX, int destY, bool recalculateMipMaps = true);

    // Reads an image file; null (and an error line naming the file) when it cannot.
    static Texture2D* LoadFromFile(const std::string& path);
    // Writes EncodeToPNG() to a file; false (and an error line) when it cannot.
    bool SaveToFile(const std::string& path) const;

    // Shared 4 x 4 textures.
    static Texture2D* whiteTexture();
    static Texture2D* blackTexture();

    // Raw RGBA8 rows, bottom row first (for the GL backend).
    const std::uint8_t* rawData() const { return reinterpret_cast<const std::uint8_t*>(pixels_.data()); }

private:
    std::vector<Color32> pixels_;
    TextureFormat format_;
    bool mipChain_;
};

}  // namespace engine
