#pragma once
// An off-screen colour (+ depth) target. Headless it holds its colour pixels
// on the CPU (so blits, effects and screenshots can be checked); the GL backend
// keeps a framebuffer for it and reads back into pixels() when asked.
#include <cstdint>
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Render/Texture.h"

namespace engine {

enum class RenderTextureFormat { ARGB32, Default, Depth, ARGBHalf, RGB565, ARGBFloat, R8 };

// An off-screen colour and depth target.
class RenderTexture : public Texture {
    RTTR_ENABLE(Texture)
public:
    // A non-positive size is refused (std::invalid_argument).
    RenderTexture(int width, int height, int depth = 24,
                  RenderTextureFormat format = RenderTextureFormat::Default);
    ~RenderTexture() override;

    int depth() const { return depth_; }
    RenderTextureFormat format() const { return format_; }
    void set_width(int w);
    void set_height(int h);

    bool Create();
    void Release();
    bool IsCreated() const { return created_; }

    // CPU colour buffer, bottom row first.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    void Fill(const Color& c);
    std::vector<Color32>& pixels() { return pixels_; }
    const std::vector<Color32>& pixels() const { return pixels_; }
    void MarkModified() { ++version_; }

    // The target reads (ReadPixels) and draws go to; null = the screen.
    static RenderTexture* active();
    static void set_active(RenderTexture* rt);

    // Pooled textures for effect chains; ReleaseTemporary returns one to the pool.
    static RenderTexture* GetTemporary(int width, int height, int depth = 0,
                                       RenderTextureFormat format = RenderTextureFormat::Default);
    static void ReleaseTemporary(RenderTexture* rt);

private:
    void Allocate();
    int depth_;
    RenderTextureFormat format_;
    bool created_ = false;
    std::vector<Color32> pixels_;
};

}  // namespace engine
