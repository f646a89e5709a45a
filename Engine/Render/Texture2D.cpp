/*
 * Keeps an RGBA8 picture in memory and moves it between pixel calls, image files and the active
 * render texture. The buffer holds width_ x height_ entries, row by row from the bottom, so pixel
 * (x, y) sits at y * width_ + x; code that changes the size must refill the buffer to match. Pixel
 * writes and ReadPixels leave version_ alone, so Apply has to follow them before the GL backend
 * sees a change, while Reinitialize and LoadImage raise it themselves. File loading goes through
 * LoadImage and saving through EncodeToPNG, and both flip the rows.
 */
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include "Engine/Reflect/RttrClass.h"

#include "Engine/Core/Log.h"
#include "Engine/Render/RenderTexture.h"
#include "Engine/Render/Texture.h"

namespace engine {

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : Texture(""), format_(format), mipChain_(mipChain) {
    // Checked before the size is cast to size_t, where a negative number would turn into a huge
    // one.
    if (width < 0 || height < 0) throw std::invalid_argument("Texture2D: negative size");
    width_ = width;
    height_ = height;
    // Each side is widened before multiplying, because the product of two ints can overflow: 65536
    // x 65536 does not fit in 32 bits.
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color32(0, 0, 0, 0));
}

Color Texture2D::GetPixel(int x, int y) const {
    // This test must come first: with a side of 0 the clamp below would get an upper bound of -1,
    // under its lower bound, which std::clamp does not allow.
    if (pixels_.empty()) return Color::clear;
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = Color32(c);
}

// Blends the four pixels around the point, first along x and then along y. Pixel centres lie at
// half steps, hence the -0.5: with width 4, u = 0.5 gives fx = 1.5, so columns 1 and 2 count half
// each.
Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (pixels_.empty()) return Color::clear;
    float fx = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(width_) - 0.5f;
    float fy = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(height_) - 0.5f;
    // floor, not a plain cast, because fx can be negative: u = 0 gives fx = -0.5, x0 = -1 and tx =
    // 0.5. GetPixel then clamps column -1 to 0, so both samples are the edge pixel.
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    Color a = Color::Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color b = Color::Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::Lerp(a, b, ty);
}

std::vector<Color> Texture2D::GetPixels() const { return {pixels_.begin(), pixels_.end()}; }

void Texture2D::SetPixels(const std::vector<Color>& colors) {
    // The size must match exactly, since the transform below writes into the existing buffer
    // without growing it.
    if (colors.size() != pixels_.size())
        throw std::invalid_argument("Texture2D.SetPixels: wrong number of pixels");
    std::transform(colors.begin(), colors.end(), pixels_.begin(), [](const Color& c) { return Color32(c); });
}

void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    if (colors.size() != pixels_.size())
        throw std::invalid_argument("Texture2D.SetPixels32: wrong number of pixels");
    pixels_ = colors;
}

// Only the version counter moves; the pixels stay readable on the CPU whatever the flags say.
void Texture2D::Apply(bool, bool) { ++version_; }

bool Texture2D::Reinitialize(int width, int height) {
    // Unlike the constructor this reports a negative size by returning false, before anything has
    // changed.
    if (width < 0 || height < 0) return false;
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color32(0, 0, 0, 0));
    ++version_;
    return true;
}

bool Texture2D::LoadImage(const std::vector<std::uint8_t>& bytes, bool) {
    return LoadImage(bytes.data(), bytes.size());
}

// Works from cheap checks to costly ones: the signature, then the header's size, then the full
// decode. Members are written only after the last check, which is what keeps the texture unchanged
// on failure.
bool Texture2D::LoadImage(const std::uint8_t* data, size_t size, std::string* why, ImageFileFormat format) {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    // The upper limit is there because stb_image takes the length as an int.
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return fail("not an image");
    // The header is checked first: only the named format reaches the decoder.
    const ImageFileFormat found = DetectImageFormat(data, size);
    // A detected value of Any means no known format was recognised, so it is refused even when the
    // caller accepts any format.
    if (found == ImageFileFormat::Any || (format != ImageFileFormat::Any && found != format))
        return fail(std::string("not a ") + ImageFormatName(format) + " image");
    int w = 0, h = 0, channels = 0;
    // Reads the dimensions without decoding the pixels, so the limits below apply before the large
    // allocation.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels))
        return fail(std::string("not a readable image (") + stbi_failure_reason() + ")");
    // A BMP stored top row first gives its height as a negative number here.
    const long long side_w = std::llabs(static_cast<long long>(w)),
                    side_h = std::llabs(static_cast<long long>(h));
    // Both limits are needed: 8192 x 8192 passes this one but has four times the allowed pixels,
    // while 8192 x 2048 is exactly 16777216 pixels and passes both.
    if (side_w > kMaxImageSide || side_h > kMaxImageSide)
        return fail(std::to_string(side_w) + " x " + std::to_string(side_h) + " pixels; images above " +
                    std::to_string(kMaxImageSide) + " x " + std::to_string(kMaxImageSide) + " are refused");
    // The decoder's picture and the texture's copy are both held at once.
    if (side_w * side_h > kMaxImagePixels)
        return fail(std::to_string(side_w) + " x " + std::to_string(side_h) +
                    " pixels; images of more than " + std::to_string(kMaxImagePixels) +
                    " pixels are refused");
    // The final 4 asks for four channels whatever the file holds, so each row is w * 4 bytes and
    // can be copied straight into Color32 entries; channels receives the file's own count.
    stbi_uc* img = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!img) return fail(std::string("not a readable image (") + stbi_failure_reason() + ")");
    if (w <= 0 || h <= 0) {  // stb_image takes a BMP header of no rows for an image
        stbi_image_free(img);
        return fail("an image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
    }
    width_ = w;
    height_ = h;
    pixels_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Files store the top row first; the engine's row 0 is the bottom one.
    for (int y = 0; y < h; ++y)
        std::memcpy(&pixels_[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w)],
                    img + static_cast<size_t>(y) * static_cast<size_t>(w) * 4, static_cast<size_t>(w) * 4);
    stbi_image_free(img);
    // The buffer is now RGBA8, whatever format the constructor was given.
    format_ = TextureFormat::RGBA32;
    ++version_;
    return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<std::uint8_t> out;
    // A texture without pixels gives an empty result, which SaveToFile treats as a failure.
    if (width_ == 0 || height_ == 0) return out;
    std::vector<std::uint8_t> flipped(pixels_.size() * 4);
    // PNG wants the top row first: with height 3, output row 0 comes from stored row 2.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * static_cast<size_t>(width_) * 4],
                    &pixels_[static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_)],
                    static_cast<size_t>(width_) * 4);
    // Appends to the vector passed as ctx. The lambda captures nothing, so it converts to the
    // plain function pointer stb_image_write expects.
    auto sink = [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
        auto* p = static_cast<std::uint8_t*>(data);
        v->insert(v->end(), p, p + size);
    };
    stbi_write_png_to_func(sink, &out, width_, height_, 4, flipped.data(), width_ * 4);
    return out;
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY, bool) {
    RenderTexture* rt = RenderTexture::active();
    if (!rt) {
        Log::Warning("ReadPixels: no active render texture to read from");
        return;
    }
    // The casts drop fractions, so a source x of 1.9 starts at column 1.
    int sx = static_cast<int>(source.x), sy = static_cast<int>(source.y);
    int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
    // Source pixels past the right or top edge of the render texture are skipped and leave their
    // destination as it was; SetPixel drops those that fall outside this texture.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (sx + x < rt->width() && sy + y < rt->height())
                SetPixel(destX + x, destY + y, rt->GetPixel(sx + x, sy + y));
}

Texture2D* Texture2D::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Texture2D: cannot open image file " + path);
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto* t = new Texture2D(0, 0);
    std::string why;
    if (!t->LoadImage(bytes.data(), bytes.size(), &why, ImageFormatOfPath(path))) {
        Log::Error("Texture2D: cannot load image " + path + ": " + why);
        delete t;
        return nullptr;
    }
    // "a/b/hero.png" becomes "hero". Without a slash, npos + 1 wraps to 0 and the whole path is
    // kept; without a dot, substr runs to the end.
    std::string name = path.substr(path.find_last_of('/') + 1);
    t->set_name(name.substr(0, name.find_last_of('.')));
    return t;
}

bool Texture2D::SaveToFile(const std::string& path) const {
    auto png = EncodeToPNG();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (png.empty() || !out ||
        !out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()))) {
        Log::Error("Texture2D: cannot write PNG file " + path);
        return false;
    }
    return true;
}

namespace {
// Fills the slot on the first call and returns the same texture afterwards. The 16 colours must
// equal 4 x 4, or SetPixels throws.
Texture2D* Solid(Ref<Texture2D>& slot, const Color& c, const char* name) {
    if (!slot) {
        auto* t = new Texture2D(4, 4);
        t->set_name(name);
        t->SetPixels(std::vector<Color>(16, c));
        t->Apply();
        slot = Ref<Texture2D>(t);
    }
    return slot.get();
}
}  // namespace

Texture2D* Texture2D::whiteTexture() {
    static auto& t = *new Ref<Texture2D>();  // lives for the whole run
    return Solid(t, Color::white, "WhiteTexture");
}

Texture2D* Texture2D::blackTexture() {
    static auto& t = *new Ref<Texture2D>();  // lives for the whole run
    return Solid(t, Color::black, "BlackTexture");
}

}  // namespace engine

// The size is read-only to reflection; setting it alone would break its match with the pixel
// buffer.
RTTR_REGISTRATION {
    engine::reflect::RttrClass<engine::Texture>("Texture")
        .property_readonly("width", &engine::Texture::width)
        .property_readonly("height", &engine::Texture::height);
    engine::reflect::RttrClass<engine::Texture2D>("Texture2D");
}
