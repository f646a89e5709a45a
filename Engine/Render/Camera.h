#pragma once
// A camera: left-handed, looking down its object's +z with +y up. Viewport
// coordinates run 0..1 from the lower-left of the camera's rect; screen
// coordinates are pixels from the lower-left of the screen (or target
// texture). A point's z in viewport/screen space is its distance in front of
// the camera along its forward axis.
//
// Image effects: components on the camera's object that also derive from
// ImageEffect get OnRenderImage(source, destination) after the camera drew, in
// component order; ApplyImageEffects runs that chain (the GL backend calls it
// with its frame as `source`).
#include <optional>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Ray.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Render/RenderTexture.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// Mix-in for behaviours on a camera object that post-process its image.
class ImageEffect {
public:
    virtual ~ImageEffect() = default;
    // Must write `destination` (e.g. Graphics::Blit(source, destination, material)).
    virtual void OnRenderImage(RenderTexture* source, RenderTexture* destination) = 0;
};

// A camera: projection, viewport, world and screen conversions, image effects.
class Camera : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    Camera() = default;
    ~Camera() override;

    bool orthographic = false;
    float fieldOfView = 60.0f;      // vertical, degrees
    float orthographicSize = 5.0f;  // half the view height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.192157f, 0.301961f, 0.474510f, 0.0f};
    float depth = 0.0f;
    int cullingMask = -1;
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};  // normalised viewport
    Ref<RenderTexture> targetTexture;

    // Width / height of the pixel rect unless set explicitly.
    float aspect() const;
    void set_aspect(float a) { aspectOverride_ = a; }
    void ResetAspect() { aspectOverride_.reset(); }
    // The viewport in pixels of the target (screen or targetTexture).
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    // World to view space (view space is right-handed, looking down -z, for GL).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    Matrix4x4 projectionMatrix() const;
    void set_projectionMatrix(const Matrix4x4& m) { projectionOverride_ = m; }
    void ResetProjectionMatrix() { projectionOverride_.reset(); }

    Vector3 WorldToViewportPoint(const Vector3& p) const;
    Vector3 ViewportToWorldPoint(const Vector3& v) const;
    Vector3 WorldToScreenPoint(const Vector3& p) const;
    Vector3 ScreenToWorldPoint(const Vector3& s) const;
    Vector3 ScreenToViewportPoint(const Vector3& s) const;
    Vector3 ViewportToScreenPoint(const Vector3& v) const;
    // From the near plane through the point (along forward for orthographic cameras).
    Ray ViewportPointToRay(const Vector3& v) const;
    Ray ScreenPointToRay(const Vector3& s) const;

    // Draws now through the render backend (headless: clears targetTexture
    // to backgroundColor when clearFlags is SolidColor).
    void Render();
    // Runs the image-effect chain from source to destination (null = screen).
    // Without effects the image is copied unchanged.
    void ApplyImageEffects(RenderTexture* source, RenderTexture* destination);
    std::vector<ImageEffect*> imageEffects() const;

    // The first enabled camera tagged "MainCamera", else the first enabled camera.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }
    // The camera being drawn by the backend (null outside drawing).
    static Camera* current();
    static void set_current(Camera* c);

    void OnEngineEnable() override;
    void OnEngineDisable() override;

private:
    // Camera space: left-handed, +z forward, units of the world.
    Vector3 WorldToCameraLocal(const Vector3& p) const;
    Vector3 CameraLocalToWorld(const Vector3& p) const;
    std::optional<float> aspectOverride_;
    std::optional<Matrix4x4> projectionOverride_;
    bool listed_ = false;
};

}  // namespace engine
