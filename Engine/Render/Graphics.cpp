/*
 * Holds one shared backend pointer and routes blits through it. With a backend installed, the call
 * is forwarded with all its arguments; without one, it becomes a CPU copy between two distinct
 * textures. The pointer is not owned, so it must be cleared with null before the backend is
 * destroyed.
 */
#include "Engine/Render/Graphics.h"

#include "Engine/Render/RenderTexture.h"

namespace engine {
namespace {
RenderBackend* g_backend = nullptr;
}

void Graphics::SetBackend(RenderBackend* backend) { g_backend = backend; }
RenderBackend* Graphics::backend() { return g_backend; }

void Graphics::Blit(RenderTexture* source, RenderTexture* destination, Material* material, int pass) {
    if (g_backend) {
        g_backend->Blit(source, destination, material, pass);
        return;
    }
    // Headless: the screen has no pixels, so only texture-to-texture copies do anything.
    if (source && destination && source != destination) CpuBlit(*source, *destination);
}

void Graphics::CpuBlit(const RenderTexture& source, RenderTexture& destination) {
    const int dw = destination.width(), dh = destination.height();
    const int sw = source.width(), sh = source.height();
    auto& dst = destination.pixels();
    const auto& src = source.pixels();
    for (int y = 0; y < dh; ++y) {
        // Integer division picks the source row: with sh 2 and dh 4, rows 0 to 3 read 0, 0, 1, 1.
        // Columns work alike.
        int sy = y * sh / dh;
        for (int x = 0; x < dw; ++x) {
            int sx = x * sw / dw;
            dst[static_cast<size_t>(y) * static_cast<size_t>(dw) + static_cast<size_t>(x)] =
                src[static_cast<size_t>(sy) * static_cast<size_t>(sw) + static_cast<size_t>(sx)];
        }
    }
    destination.MarkModified();
}

}  // namespace engine
