/*
 * Collects the graphics of the screen-space canvases, sorts them and sends each one's triangles to
 * the GL backend in screen pixels. Draw runs once a frame and treats text apart from the rest:
 * text takes its coverage from a glyph atlas that GlyphFor fills on demand, other graphics use a
 * texture of their own. Atlas texture, pen position and glyph cache belong together and are reset
 * together by Release. A GL context must be current for both drawing and releasing. Builds without
 * TANK_HAVE_UI get stubs that draw nothing.
 */
#include "Engine/Platform/UiCanvasDrawer.h"

#include "Engine/Render/GL/GLBackend.h"
#include "Engine/Render/GL/GLClip.h"

#ifdef TANK_HAVE_UI
#include <algorithm>
#include <vector>

#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Font.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Mask.h"
#include "Engine/UI/Text.h"
#endif

namespace engine::platform {
namespace {
constexpr int kAtlasSize = 1024;
}

// The destructor makes no GL call, so Release has to be called beforehand, while the context still
// exists.
UiCanvasDrawer::~UiCanvasDrawer() = default;

// Cached glyphs hold coordinates into the texture, so both must go at once. A second call finds
// atlas_ at 0 and skips the GL call; the next GlyphFor then builds a new atlas.
void UiCanvasDrawer::Release() {
    if (atlas_) glDeleteTextures(1, &atlas_);
    atlas_ = 0;
    glyphs_.clear();
    penX_ = penY_ = rowH_ = 0;
}

#ifndef TANK_HAVE_UI

bool UiCanvasDrawer::available() { return false; }
void UiCanvasDrawer::Draw(gl::GLBackend&) { drawn_ = 0; }
const UiCanvasDrawer::Glyph& UiCanvasDrawer::GlyphFor(const Font*, char32_t, int, int) {
    // Static because the caller gets a reference, which has to outlive this call.
    static Glyph none;
    return none;
}

#else

bool UiCanvasDrawer::available() { return true; }

// Looks a glyph up by font, character, pixel size and style, and rasterises and packs it on the
// first request. The reference points into the map and stays valid until Release clears it, which
// can happen inside a later GlyphFor call, so read it before asking for another glyph.
const UiCanvasDrawer::Glyph& UiCanvasDrawer::GlyphFor(const Font* font, char32_t c, int pixelSize,
                                                      int style) {
    auto key = std::make_tuple(font, c, pixelSize, style);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    if (!atlas_) {
        glGenTextures(1, &atlas_);
        glBindTexture(GL_TEXTURE_2D, atlas_);
        // The texture starts out blank because linear filtering also reads texels beside a glyph,
        // and storage without data has undefined content.
        std::vector<std::uint8_t> zero(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     zero.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    Glyph g;
    std::vector<std::uint8_t> bmp =
        font->RenderGlyph(c, pixelSize, static_cast<FontStyle>(style), g.w, g.h, g.xoff, g.yoff);
    // A glyph without pixels, such as a space, skips the packing but is still cached below. The
    // strict upper bound guarantees that a glyph and its one-texel gap fit an empty atlas (1023 +
    // 1 = 1024), so the retry below ends after one round.
    if (g.w > 0 && g.h > 0 && g.w < kAtlasSize && g.h < kAtlasSize) {
        // Glyphs fill rows from left to right. At penX_ 1000 a glyph 30 wide would need 1031
        // texels, so the pen returns to 0 and moves down by the tallest glyph of the row plus one.
        if (penX_ + g.w + 1 > kAtlasSize) penX_ = 0, penY_ += rowH_ + 1, rowH_ = 0;
        if (penY_ + g.h + 1 > kAtlasSize) {
            // Full: start over (glyphs of this frame are re-rasterised as met).
            Release();
            return GlyphFor(font, c, pixelSize, style);
        }
        glBindTexture(GL_TEXTURE_2D, atlas_);
        // The bitmap rows are packed without padding. Under GL's default alignment of 4, a glyph 5
        // wide would be read as 8 bytes a row and come out skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Rows go in top row first; v runs down the glyph.
        glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, g.w, g.h, GL_RED, GL_UNSIGNED_BYTE, bmp.data());
        g.u0 = static_cast<float>(penX_) / kAtlasSize;
        g.v0 = static_cast<float>(penY_) / kAtlasSize;
        g.u1 = static_cast<float>(penX_ + g.w) / kAtlasSize;
        g.v1 = static_cast<float>(penY_ + g.h) / kAtlasSize;
        penX_ += g.w + 1;
        rowH_ = std::max(rowH_, g.h);
    }
    return glyphs_.emplace(key, g).first->second;
}

void UiCanvasDrawer::Draw(gl::GLBackend& out) {
    drawn_ = 0;
    std::vector<Graphic*> list;
    for (Graphic* g : Graphic::all()) {
        Canvas* c = g->canvas();
        if (!c || !g->gameObject() || !g->gameObject()->activeInHierarchy()) continue;
        Canvas* root = c->rootCanvas() ? c->rootCanvas() : c;
        if (root->renderMode == RenderMode::WorldSpace) continue;
        if (auto* mask = g->gameObject()->GetComponent<Mask>(); mask && !mask->showMaskGraphic) continue;
        list.push_back(g);
    }
    // The sort is stable, so graphics with equal render order and depth keep their order from
    // Graphic::all() instead of flickering between frames.
    std::stable_sort(list.begin(), list.end(), [](Graphic* a, Graphic* b) {
        int ra = a->canvas()->renderOrder(), rb = b->canvas()->renderOrder();
        if (ra != rb) return ra < rb;
        return a->depth() < b->depth();
    });

    std::vector<gl::GLVertex> verts;
    std::vector<std::uint32_t> idx;
    for (Graphic* g : list) {
        // Must come before the vertices and the mesh are read below, or they could be those of an
        // earlier state.
        g->RebuildIfNeeded();
        Canvas* c = g->canvas();
        const Camera* cam = c->eventCamera();
        const Matrix4x4& toWorld = g->rectTransform()->localToWorldMatrix();
        const float colorA = g->color().a;
        // Vertex colours are multiplied by this further down, so the graphic's own alpha is
        // divided out to avoid counting it twice: an inherited 0.25 with a colour alpha of 0.5
        // leaves 0.5. The test guards against dividing by zero.
        const float groupAlpha = colorA > 0 ? g->inheritedAlpha() / colorA : 0.0f;
        if (g->inheritedAlpha() <= 0.0f) continue;
        auto toScreen = [&](const Vector3& local) {
            Vector2 s = UIWorldToScreen(toWorld.MultiplyPoint3x4(local), cam);
            return s;
        };
        Rect clip;
        bool clipped = g->ClipRect(clip, cam);
        if (Rect world; gl::ClipRectOf(g->material(), world)) {
            // A clipping UI material: its world rectangle joins the masks' scissor.
            Vector2 a = UIWorldToScreen(Vector3(world.xMin(), world.yMin(), 0), cam);
            Vector2 b = UIWorldToScreen(Vector3(world.xMax(), world.yMax(), 0), cam);
            Rect r = Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                      std::max(a.y, b.y));
            // Keeps the overlap of both rectangles. If they do not meet, the outer max collapses
            // the result to zero size: 0..100 against 150..200 gives 150..150, not a negative
            // width.
            if (clipped) {
                float x0 = std::max(r.xMin(), clip.xMin()), y0 = std::max(r.yMin(), clip.yMin());
                float x1 = std::min(r.xMax(), clip.xMax()), y1 = std::min(r.yMax(), clip.yMax());
                r = Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
            }
            clip = r;
            clipped = true;
        }
        verts.clear();
        idx.clear();

        if (auto* text = dynamic_cast<Text*>(g)) {
            const Font* font = text->usedFont();
            if (!font) continue;
            const TextGenerator& gen = text->cachedTextGenerator();
            Canvas* root = c->rootCanvas() ? c->rootCanvas() : c;
            const float scale = std::max(root->scaleFactor(), 0.01f);
            // Drawn from the mesh, so mesh modifiers (gradients, spacing) show:
            // each vertex names its glyph, whose atlas cell its corner uv picks.
            const auto& mv = g->vertices();
            std::vector<bool> usable(mv.size(), false);
            for (size_t i = 0; i < mv.size(); ++i) {
                const UIVertex& uv = mv[i];
                const UIGlyphInfo* info = gen.GlyphAt(uv.charIndex);
                gl::GLVertex v;
                if (info) {
                    // Rasterising at the final pixel size keeps text sharp: size 14 at scale 2.25
                    // is 31.5 and rounds to 32. The lower limit of 1 keeps tiny text from asking
                    // for size 0.
                    const int px =
                        std::max(1, static_cast<int>(static_cast<float>(info->size) * scale + 0.5f));
                    const Glyph& gly = GlyphFor(font, info->codepoint, px, static_cast<int>(info->style));
                    if (gly.w > 0 && gly.h > 0) {
                        usable[i] = true;
                        v.u = gly.u0 + uv.uv0.x * (gly.u1 - gly.u0);
                        // The glyph's top row sits at v0, while uv0.y is 0 at the bottom, so v
                        // runs backwards from v1.
                        v.v = gly.v1 - uv.uv0.y * (gly.v1 - gly.v0);
                    }
                }
                // Vertices without a usable glyph are added as well, because the mesh indices
                // count all of them; their triangles are dropped below.
                Vector2 p = toScreen(uv.position);
                v.x = p.x, v.y = p.y;
                v.r = uv.color.r / 255.0f, v.g = uv.color.g / 255.0f, v.b = uv.color.b / 255.0f;
                v.a = uv.color.a / 255.0f * groupAlpha;
                verts.push_back(v);
            }
            const auto& mi = g->mesh().indices();
            for (size_t t = 0; t + 2 < mi.size(); t += 3) {
                bool ok = true;
                for (size_t k = 0; k < 3; ++k)
                    ok = ok && mi[t + k] >= 0 && mi[t + k] < static_cast<int>(mv.size()) && usable[mi[t + k]];
                if (!ok) continue;
                for (size_t k = 0; k < 3; ++k) idx.push_back(static_cast<std::uint32_t>(mi[t + k]));
            }
            // atlas_ is read after the loop because GlyphFor may have created or replaced the
            // texture meanwhile.
            out.DrawScreenTriangles(verts, idx, atlas_, true, clipped ? &clip : nullptr);
            ++drawn_;
            continue;
        }

        Texture* tex = nullptr;
        if (auto* img = dynamic_cast<Image*>(g)) {
            if (Sprite* s = img->sprite()) tex = s->texture();
        } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
            tex = raw->texture();
        }
        // The material's texture is the fallback for a graphic that brought none of its own,
        // including an Image without a sprite.
        if (!tex && g->material()) tex = g->material()->mainTexture();
        for (const UIVertex& uv : g->vertices()) {
            Vector2 s = toScreen(uv.position);
            gl::GLVertex v;
            v.x = s.x, v.y = s.y;
            v.u = uv.uv0.x, v.v = uv.uv0.y;
            v.r = uv.color.r / 255.0f, v.g = uv.color.g / 255.0f, v.b = uv.color.b / 255.0f;
            v.a = uv.color.a / 255.0f * groupAlpha;
            verts.push_back(v);
        }
        for (int i : g->mesh().indices())
            if (i >= 0 && i < static_cast<int>(verts.size())) idx.push_back(static_cast<std::uint32_t>(i));
        out.DrawScreenTriangles(verts, idx, out.TextureFor(tex), false, clipped ? &clip : nullptr);
        ++drawn_;
    }
}

#endif

}  // namespace engine::platform
