#pragma once
// The OpenGL 3.3 drawing backend of the render data model. It needs a current
// GL context (the platform's window makes one) and draws, for each camera, the
// sky or clear colour, then every visible renderer (meshes lit by the scene's
// directional and point lights and the ambient colour, in the sun's shadow
// (GLShadowMap) and fading into the distance fog of RenderSettings; sprites,
// line strips and particle billboards unlit), opaque first, transparent back
// to front.
// Cameras with a target texture draw into its framebuffer (read back into the
// texture's CPU pixels); cameras with image effects draw into a temporary
// texture that the effect chain then blits to the screen. A material without a
// usable shader or with a lost texture draws magenta, with one error line.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Rect.h"
#include "Engine/Render/GL/GLProgram.h"
#include "Engine/Render/GL/GLResources.h"
#include "Engine/Render/GL/GLShadowMap.h"
#include "Engine/Render/Graphics.h"

namespace engine {
class Renderer;
class Texture;
class MaterialPropertyBlock;
}  // namespace engine

namespace engine::gl {

// What the GL backend drew in the last frame.
struct FrameStats {
    int cameras = 0;
    int drawCalls = 0;
    int triangles = 0;
};

// The OpenGL drawing backend.
class GLBackend : public RenderBackend {
public:
    // Builds the programs in the current context; ok() tells whether it could.
    GLBackend();
    ~GLBackend() override;
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    // Size of the default framebuffer in pixels.
    void SetScreenSize(int width, int height);
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }

    // Clears the screen and draws every enabled camera: those with a target
    // texture first, then the rest in ascending depth.
    void RenderFrame();
    void RenderCamera(Camera& camera) override;
    void Blit(RenderTexture* source, RenderTexture* destination, Material* material, int pass) override;

    // Screen-space triangles in pixels from the lower-left corner, alpha
    // blended, optionally clipped to a pixel rectangle. `alphaTexture` reads
    // the texture's red channel as coverage (glyph atlases). texture 0 = white.
    void DrawScreenTriangles(const std::vector<GLVertex>& verts, const std::vector<std::uint32_t>& indices,
                             GLuint texture, bool alphaTexture, const Rect* clip);
    // The GL texture of an engine texture (white for null).
    GLuint TextureFor(Texture* texture);
    GLuint whiteTexture() const { return white_; }

    // The screen's pixels, bottom row first.
    std::vector<Color32> ReadScreen() const;
    // Writes the screen as PNG; false and an error line when it cannot.
    bool SaveScreenshot(const std::string& path) const;
    // Serves a pending ScreenCapture request; true when one was written.
    bool ServeScreenshotRequest();

    const FrameStats& stats() const { return stats_; }
    GLResources& resources() { return resources_; }

private:
    struct DrawState;
    struct Bound {
        GLProgram* program = nullptr;
        bool transparent = false;
        bool additive = false;
    };
    Bound BindMaterial(Material* material, const MaterialPropertyBlock* block, const Color& tint,
                       bool allowLit);
    void SetLights(GLProgram& p);
    // What the scene's lights and fog ask of the lit program now.
    static LitVariant SceneLitVariant();
    // The lit program for litVariant_ (built on first use); null when it
    // does not build (reported once).
    GLProgram* LitProgram();
    void DrawSky(const Camera& camera, const Matrix4x4& viewProj);
    void DrawRenderer(Renderer& r, const Camera& camera);
    void DrawMesh(Renderer& r, const Camera& camera);
    void DrawSprite(Renderer& r);
    void DrawLine(Renderer& r, const Camera& camera);
    void DrawParticles(Renderer& r, const Camera& camera);
    // The live developer lines (DebugDraw), over what the camera drew.
    void DrawDebugLines();
    void DrawStream(const std::vector<GLVertex>& verts, const std::vector<std::uint32_t>& indices,
                    const Matrix4x4& model);
    void SetModel(GLProgram& p, const Matrix4x4& model);
    void ReportOnce(const std::string& line);
    void FullscreenQuad();
    void BindTarget(RenderTexture* target, const Rect* viewport);

    bool ok_ = false;
    std::string error_;
    GLProgram unlit_, sky_, blit_, depth_;
    std::unordered_map<int, std::unique_ptr<GLProgram>> litPrograms_;
    LitVariant litVariant_;
    GLProgram* bound_ = nullptr;  // the program of the last material bound
    GLShadowMap shadow_;
    bool shadowOn_ = false;  // the camera being drawn has a shadow map
    Vector3 eye_;
    // How far the camera's near plane reaches from the eye.
    float cullMargin_ = 0.0f;
    GLResources resources_;
    GLuint streamVao_ = 0, streamVbo_ = 0, streamIbo_ = 0;
    GLuint quadVao_ = 0, quadVbo_ = 0;
    GLuint white_ = 0, screenCopy_ = 0;
    int screenW_ = 0, screenH_ = 0;
    Matrix4x4 viewProj_;
    Rect screenViewport_;
    bool hasScreenViewport_ = false;
    std::unordered_set<std::string> reported_;
    FrameStats stats_;
    int frame_ = 0;
};

}  // namespace engine::gl
