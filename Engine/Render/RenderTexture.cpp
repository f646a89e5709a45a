/*
 * Keeps a render target's pixels in main memory, along with the active target and a pool of
 * reusable temporaries. Resizing and writing raise version_, so a change can be noticed by
 * comparing numbers.
 */
#include "Engine/Render/RenderTexture.h"

#include <algorithm>
#include <stdexcept>
#include "Engine/Reflect/RttrClass.h"

namespace engine {
namespace {
Ref<RenderTexture> g_active;
// Free temporaries; never freed, so pooled textures stay reachable to the end.
std::vector<Ref<RenderTexture>>& g_pool = *new std::vector<Ref<RenderTexture>>();
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : Texture(""), depth_(depth), format_(format) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("RenderTexture: size must be positive");
    width_ = width;
    height_ = height;
    Allocate();
}

RenderTexture::~RenderTexture() {
    g_pool.erase(std::remove_if(g_pool.begin(), g_pool.end(), [this](auto& r) { return r.TryGet() == this; }),
                 g_pool.end());
}

// Contents don't survive a resize: all pixels become transparent black. Widening before the
// multiplication keeps large sizes from overflowing int.
void RenderTexture::Allocate() {
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color32(0, 0, 0, 0));
    ++version_;
}

// Sizes of zero or less are ignored here, whereas the constructor throws.
void RenderTexture::set_width(int w) {
    if (w <= 0 || w == width_) return;
    width_ = w;
    Allocate();
}

void RenderTexture::set_height(int h) {
    if (h <= 0 || h == height_) return;
    height_ = h;
    Allocate();
}

bool RenderTexture::Create() {
    created_ = true;
    return true;
}

// Clears just the flag; the pixels stay.
void RenderTexture::Release() { created_ = false; }

// Reads outside clamp to the nearest edge, while SetPixel drops such writes. Rows are stored one
// after another: at width 4, (1, 2) is index 9.
Color RenderTexture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void RenderTexture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = Color32(c);
    ++version_;
}

void RenderTexture::Fill(const Color& c) {
    std::fill(pixels_.begin(), pixels_.end(), Color32(c));
    ++version_;
}

RenderTexture* RenderTexture::active() { return g_active.TryGet(); }
void RenderTexture::set_active(RenderTexture* rt) { g_active = Ref<RenderTexture>(rt); }

// Reuse needs an exact match of size, depth and format. A reused texture still holds its old
// pixels.
RenderTexture* RenderTexture::GetTemporary(int width, int height, int depth, RenderTextureFormat format) {
    for (auto it = g_pool.begin(); it != g_pool.end(); ++it) {
        RenderTexture* rt = it->TryGet();
        if (rt && rt->width() == width && rt->height() == height && rt->depth() == depth &&
            rt->format() == format) {
            g_pool.erase(it);
            return rt;
        }
    }
    auto* rt = new RenderTexture(width, height, depth, format);
    rt->set_name("TempBuffer");
    return rt;
}

void RenderTexture::ReleaseTemporary(RenderTexture* rt) {
    if (!rt) return;
    // A second entry would let GetTemporary hand the same texture to two callers.
    for (auto& r : g_pool)
        if (r.TryGet() == rt) return;
    g_pool.emplace_back(rt);
}

}  // namespace engine

RTTR_REGISTRATION {
    engine::reflect::RttrClass<engine::RenderTexture>("RenderTexture")
        .property_readonly("depth", &engine::RenderTexture::depth);
}
