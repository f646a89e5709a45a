/*
 * Measures and renders glyphs through stb_truetype. A Font holds up to four faces indexed by
 * FontStyle, and Face picks the one to use, falling back when a style is absent. Each FontFace
 * caches metrics in em units per codepoint, so one entry serves every size and Font only
 * multiplies by the pixel size. Loading runs from the file's bytes through AddFace to Init, and a
 * face is kept only if Init succeeds.
 */
#include "Engine/UI/Font.h"

#include <cmath>

#include <stb_truetype.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include "Engine/Assets/Resources.h"
#include "Engine/Core/Log.h"

namespace engine {

// One face (one .ttf file) with its unscaled metrics cached per codepoint.
class FontFace {
public:
    bool Init(std::vector<uint8_t> bytes) {
        // Moved into the member first, because info_ keeps pointing into this buffer. The bytes
        // must stay unchanged for as long as the face lives.
        bytes_ = std::move(bytes);
        if (bytes_.empty()) return false;
        int offset = stbtt_GetFontOffsetForIndex(bytes_.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&info_, bytes_.data(), offset)) return false;
        stbtt_GetFontVMetrics(&info_, &ascent_, &descent_, &lineGap_);
        // Font units to ems: with 2048 units per em, an advance of 1024 becomes 0.5, which is 16
        // pixels at size 32.
        emScale_ = stbtt_ScaleForMappingEmToPixels(&info_, 1.0f);
        return true;
    }
    struct Raw {
        int glyph = 0;
        float advance = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // em units (1 = one em)
    };
    // Writes the cache although const, so two threads must not measure with one face at the same
    // time. The returned reference stays valid as the map grows, since unordered_map does not move
    // its elements.
    const Raw& Get(char32_t c) const {
        auto it = cache_.find(c);
        if (it != cache_.end()) return it->second;
        Raw r;
        // A codepoint the font lacks gives glyph 0, the missing-glyph shape, and is cached like
        // any other. Has relies on that 0.
        r.glyph = stbtt_FindGlyphIndex(&info_, static_cast<int>(c));
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info_, r.glyph, &adv, &lsb);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Glyphs without an outline, such as a space, have no box; theirs is zero while the
        // advance still counts.
        if (!stbtt_GetGlyphBox(&info_, r.glyph, &x0, &y0, &x1, &y1)) x0 = y0 = x1 = y1 = 0;
        r.advance = adv * emScale_;
        r.x0 = x0 * emScale_;
        r.y0 = y0 * emScale_;
        r.x1 = x1 * emScale_;
        r.y1 = y1 * emScale_;
        return cache_.emplace(c, r).first->second;
    }
    float Kern(char32_t a, char32_t b) const {
        if (!hasKern_) return 0;
        return stbtt_GetGlyphKernAdvance(&info_, Get(a).glyph, Get(b).glyph) * emScale_;
    }
    float ascent() const { return ascent_ * emScale_; }
    float descent() const { return descent_ * emScale_; }
    float lineGap() const { return lineGap_ * emScale_; }
    bool Has(char32_t c) const { return Get(c).glyph != 0; }
    const stbtt_fontinfo& info() const { return info_; }
    float emScale() const { return emScale_; }
    // Reads info_, so it must follow a successful Init. A face with neither a kern nor a GPOS
    // table then skips the pair lookup in Kern.
    void CheckKern() { hasKern_ = stbtt_GetKerningTableLength(&info_) > 0 || info_.gpos != 0; }

private:
    std::vector<uint8_t> bytes_;
    stbtt_fontinfo info_{};
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
    float emScale_ = 1;
    bool hasKern_ = true;
    mutable std::unordered_map<char32_t, Raw> cache_;
};

namespace {
// The whole file in one read (a built-in face is some 400 KB; reading it a
// character at a time was a millisecond of every start).
bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    // Opened at the end, so that tellg gives the size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    // Covers an empty file as well as a failed tellg, which returns -1.
    if (size <= 0) return false;
    out.resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(out.data()), size);
    return in.gcount() == size;
}
constexpr const char* kLiberation = "/usr/share/fonts/truetype/liberation/";
}  // namespace

// Defined here, where FontFace is complete, because the unique_ptr array must be able to delete
// it.
Font::Font() = default;
Font::~Font() = default;

std::unique_ptr<Font> Font::FromBytes(const std::string& name, std::vector<uint8_t> bytes) {
    auto font = std::make_unique<Font>();
    font->set_name(name);
    if (!font->AddFace(FontStyle::Normal, std::move(bytes))) return nullptr;
    return font;
}

bool Font::AddFace(FontStyle style, std::vector<uint8_t> bytes) {
    auto face = std::make_unique<FontFace>();
    // The new face is stored only once it has parsed, so bad bytes leave an earlier face of that
    // style in place.
    if (!face->Init(std::move(bytes))) return false;
    face->CheckKern();
    faces_[static_cast<int>(style)] = std::move(face);
    return true;
}

Font* Font::LoadFromFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes)) {
        Log::Error("Font: cannot read font file " + path);
        return nullptr;
    }
    auto font = FromBytes(AssetLoaders::BareName(path), std::move(bytes));
    if (!font) {
        Log::Error("Font: not a TrueType font: " + path);
        return nullptr;
    }
    return font.release();
}

std::string Font::BuiltinPath(FontStyle style) {
    // Indexed by FontStyle, so the order must match the enum.
    static const char* files[4] = {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                                   "LiberationSans-Italic.ttf", "LiberationSans-BoldItalic.ttf"};
    return std::string(kLiberation) + files[static_cast<int>(style)];
}

Font* Font::GetBuiltin(const std::string& name) {
    if (name != "Arial.ttf" && name != "Arial" && name != "LiberationSans" && name != "Liberation Sans") {
        Log::Error("Font: no built-in font named " + name);
        return nullptr;
    }
    // Shared for the whole run: never destroyed, so handles to it stay valid.
    static Font* builtin = [] {
        std::vector<uint8_t> bytes;
        if (!ReadFile(BuiltinPath(FontStyle::Normal), bytes)) return static_cast<Font*>(nullptr);
        auto f = FromBytes("Arial", std::move(bytes));
        if (!f) return static_cast<Font*>(nullptr);
        for (FontStyle s : {FontStyle::Bold, FontStyle::Italic, FontStyle::BoldAndItalic}) {
            std::vector<uint8_t> b;
            // A missing bold or italic file is no error; Face then falls back for that style.
            if (ReadFile(BuiltinPath(s), b)) f->AddFace(s, std::move(b));
        }
        return f.release();
    }();
    if (!builtin) Log::Error("Font: the built-in font file is missing: " + BuiltinPath(FontStyle::Normal));
    return builtin;
}

bool Font::HasStyle(FontStyle style) const { return faces_[static_cast<int>(style)] != nullptr; }

const FontFace* Font::Face(FontStyle style) const {
    if (auto& f = faces_[static_cast<int>(style)]) return f.get();
    // Bold italic tries bold before regular, while a missing bold or italic goes straight to
    // regular. The result is null only when the face it falls back to is absent too.
    if (style == FontStyle::BoldAndItalic && faces_[1]) return faces_[1].get();
    return faces_[0].get();
}

GlyphMetrics Font::Glyph(char32_t c, int size, FontStyle style) const {
    const FontFace* f = Face(style);
    if (!f) return {};
    const auto& r = f->Get(c);
    float s = static_cast<float>(size);
    return {r.advance * s, r.x0 * s, r.y0 * s, r.x1 * s, r.y1 * s};
}
float Font::Kerning(char32_t a, char32_t b, int size, FontStyle style) const {
    const FontFace* f = Face(style);
    return f ? f->Kern(a, b) * static_cast<float>(size) : 0.0f;
}
float Font::Ascent(int size, FontStyle style) const {
    const FontFace* f = Face(style);
    return f ? f->ascent() * static_cast<float>(size) : 0.0f;
}
float Font::Descent(int size, FontStyle style) const {
    const FontFace* f = Face(style);
    return f ? f->descent() * static_cast<float>(size) : 0.0f;
}
float Font::LineHeight(int size, FontStyle style) const {
    const FontFace* f = Face(style);
    // Descent is negative, so subtracting it adds to the height: 0.9 ascent, -0.2 descent and 0.03
    // gap give 113 pixels at size 100.
    return f ? (f->ascent() - f->descent() + f->lineGap()) * static_cast<float>(size) : 0.0f;
}
bool Font::HasCharacter(char32_t c) const {
    const FontFace* f = Face(FontStyle::Normal);
    return f && f->Has(c);
}

std::vector<uint8_t> Font::RenderGlyph(char32_t c, int size, FontStyle style, int& w, int& h, int& xoff,
                                       int& yoff) const {
    w = h = xoff = yoff = 0;
    const FontFace* f = Face(style);
    if (!f) return {};
    float scale = f->emScale() * static_cast<float>(size);
    // Renders straight from the font data, not from the cache. The offsets lead from the glyph
    // origin to the bitmap's top left corner with y pointing down, unlike the y-up boxes of Glyph.
    unsigned char* bmp =
        stbtt_GetCodepointBitmap(&f->info(), scale, scale, static_cast<int>(c), &w, &h, &xoff, &yoff);
    std::vector<uint8_t> out;
    if (bmp) {
        // One coverage byte per pixel, copied out because stb_truetype allocated the bitmap and
        // must free it.
        out.assign(bmp, bmp + static_cast<size_t>(w) * static_cast<size_t>(h));
        stbtt_FreeBitmap(bmp, nullptr);
    }
    return out;
}

int Font::CharacterAdvance(char32_t codepoint, int pixelSize, FontStyle style) const {
    // Rounds each character by itself, so three advances of 7.4 sum to 21, not 22. Halves round
    // away from zero.
    return static_cast<int>(std::lround(Glyph(codepoint, pixelSize, style).advance));
}

}  // namespace engine
