#pragma once
// The seam between the render data model and a drawing backend. With no
// backend installed (headless) blits copy pixels on the CPU, ignoring the
// material's shader (its effect can only be computed by a GPU backend).
#include <string>

namespace engine {

class Camera;
class Material;
class RenderTexture;

// The interface of a drawing backend.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws one camera into its target.
    virtual void RenderCamera(Camera& camera) = 0;
    // Copies source to destination through `material` (null: plain copy).
    // A null source or destination means the screen.
    virtual void Blit(RenderTexture* source, RenderTexture* destination, Material* material, int pass) = 0;
};

// The seam between the render data model and the drawing backend.
class Graphics {
public:
    // The backend is not owned; pass null to uninstall.
    static void SetBackend(RenderBackend* backend);
    static RenderBackend* backend();

    static void Blit(RenderTexture* source, RenderTexture* destination, Material* material = nullptr,
                     int pass = -1);
    // Headless blit: nearest-neighbour copy of the colour pixels.
    static void CpuBlit(const RenderTexture& source, RenderTexture& destination);
};

}  // namespace engine
