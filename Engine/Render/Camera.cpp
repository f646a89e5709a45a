/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * The enable and disable hooks maintain the list, in which main() searches; the destructor removes
 * a camera that is still listed. Screen conversions go through pixelRect() to viewport
 * coordinates, and those go through a left-handed camera-local space to the world. A projection
 * override replaces the lens fields both in the matrix and in the point conversions. Render()
 * hands the camera to the backend, and ApplyImageEffects() passes the drawn image through the
 * effects on its object.
 */
#include "Engine/Render/Camera.h"

#include <algorithm>
#include <cmath>
#include "Engine/Reflect/RttrClass.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Graphics.h"

namespace engine {
namespace {
std::vector<Camera*>& Listed() {
    static std::vector<Camera*> all;
    return all;
}
Ref<Camera> g_current;
}  // namespace

Camera::~Camera() {
    // Destroying a camera that is still listed would otherwise leave a dangling pointer for main()
    // and allCameras().
    if (listed_) {
        auto& all = Listed();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
}

void Camera::OnEngineEnable() {
    // A repeated enable must not list the camera twice, or the backend would draw it twice a
    // frame.
    if (listed_) return;
    Listed().push_back(this);
    listed_ = true;
}

void Camera::OnEngineDisable() {
    if (!listed_) return;
    auto& all = Listed();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    listed_ = false;
}

Camera* Camera::main() {
    // The list is in order of enabling, so of two tagged cameras the one enabled first wins, and a
    // camera switched off and on again moves to the back.
    for (Camera* c : Listed())
        if (c->CompareTag("MainCamera")) return c;
    return Listed().empty() ? nullptr : Listed().front();
}

const std::vector<Camera*>& Camera::allCameras() { return Listed(); }
Camera* Camera::current() { return g_current.TryGet(); }
void Camera::set_current(Camera* c) { g_current = Ref<Camera>(c); }

Rect Camera::pixelRect() const {
    RenderTexture* t = targetTexture.TryGet();
    float w = static_cast<float>(t ? t->width() : Screen::width());
    float h = static_cast<float>(t ? t->height() : Screen::height());
    Rect r(std::clamp(rect.x, 0.0f, 1.0f), std::clamp(rect.y, 0.0f, 1.0f), rect.width, rect.height);
    // The far edge is clamped, not the width: x 0.75 with width 0.5 ends at 1.25, is cut to 1 and
    // leaves 0.25, which on an 800 pixel target is 200 pixels starting at 600.
    r.width = std::clamp(r.x + r.width, 0.0f, 1.0f) - r.x;
    r.height = std::clamp(r.y + r.height, 0.0f, 1.0f) - r.y;
    return {r.x * w, r.y * h, r.width * w, r.height * h};
}

// Rounded rather than truncated, so a float product just under 200 still gives 200.
int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    if (aspectOverride_) return *aspectOverride_;
    Rect r = pixelRect();
    // An empty viewport gives 1, which keeps a division by zero out of the projection.
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Vector3 Camera::CameraLocalToWorld(const Vector3& p) const {
    Transform* t = transform();
    return t ? t->position() + t->rotation() * p : p;
}

Vector3 Camera::WorldToCameraLocal(const Vector3& p) const {
    Transform* t = transform();
    // Undoes CameraLocalToWorld in reverse order: the offset comes off first, then the rotation.
    return t ? Quaternion::Inverse(t->rotation()) * (p - t->position()) : p;
}

// Built from position and rotation with unit scale, so scaling the camera's object does not
// distort the view.
Matrix4x4 Camera::cameraToWorldMatrix() const {
    Transform* t = transform();
    Matrix4x4 camToWorld =
        t ? Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one) : Matrix4x4::identity;
    // The flip stands on the right and so acts first: view-space (0, 0, -5) becomes local (0, 0,
    // 5), in front of the camera.
    return camToWorld * Matrix4x4::Scale({1, 1, -1});
}

Matrix4x4 Camera::worldToCameraMatrix() const { return cameraToWorldMatrix().inverse(); }

Matrix4x4 Camera::projectionMatrix() const {
    if (projectionOverride_) return *projectionOverride_;
    float a = aspect();
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                                orthographicSize, nearClipPlane, farClipPlane);
    return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& p) const {
    Vector3 local = WorldToCameraLocal(p);
    if (projectionOverride_) {
        // The override works on view space looking down -z, hence the negated z.
        Vector4 clip = *projectionOverride_ * Vector4(local.x, local.y, -local.z, 1.0f);
        float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
        return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, local.z};
    }
    float a = aspect();
    // Half the view height at the point's depth: at 60 degrees and depth 10 it is about 5.77, so a
    // local y of 5.77 maps to 1. Behind a perspective camera it turns negative and mirrors x and
    // y, so callers should check the returned z.
    float halfH = orthographic ? orthographicSize : local.z * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    // A point in the camera's own plane has no extent to divide by.
    if (std::abs(halfH) < 1e-12f) halfH = 1e-12f;
    return {0.5f + 0.5f * local.x / (halfH * a), 0.5f + 0.5f * local.y / halfH, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    if (projectionOverride_) {
        // Unproject the near and far points of the pixel and pick the point at depth v.z.
        Matrix4x4 inv = projectionOverride_->inverse();
        Vector3 a = inv.MultiplyPoint({nx, ny, -1.0f}), b = inv.MultiplyPoint({nx, ny, 1.0f});
        float za = -a.z, zb = -b.z;
        // t runs from 0 at the near point to 1 at the far point; if both have the same depth, the
        // near point is used.
        float t = std::abs(zb - za) > 1e-12f ? (v.z - za) / (zb - za) : 0.0f;
        // Unclamped, so that depths in front of the near plane or beyond the far plane still give
        // a point on the line.
        Vector3 view = Vector3::LerpUnclamped(a, b, t);
        return CameraLocalToWorld({view.x, view.y, -view.z});
    }
    float a = aspect();
    // The inverse of WorldToViewportPoint; in perspective a depth of 0 collapses to the camera's
    // position.
    float halfH = orthographic ? orthographicSize : v.z * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    return CameraLocalToWorld({nx * halfH * a, ny * halfH, v.z});
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect r = pixelRect();
    return {r.width != 0 ? (s.x - r.x) / r.width : 0.0f, r.height != 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const {
    return ViewportToScreenPoint(WorldToViewportPoint(p));
}
Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    Vector3 origin = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    // A second point one unit deeper on the same viewport position gives the direction; in
    // perspective it also moves sideways, which slants the ray.
    Vector3 further = ViewportToWorldPoint({v.x, v.y, nearClipPlane + 1.0f});
    return Ray(origin, further - origin);
}

Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

void Camera::Render() {
    if (RenderBackend* b = Graphics::backend()) {
        b->RenderCamera(*this);
        return;
    }
    if (RenderTexture* t = targetTexture.TryGet(); t && clearFlags == CameraClearFlags::SolidColor)
        t->Fill(backgroundColor);
}

std::vector<ImageEffect*> Camera::imageEffects() const {
    std::vector<ImageEffect*> out;
    if (!gameObject()) return out;
    for (auto& c : gameObject()->components()) {
        if (c->destroyRequested() || !c->IsEnabledSelf()) continue;
        // ImageEffect is a separate mix-in, so this casts across the object's bases; the returned
        // pointers are not owned.
        if (auto* e = dynamic_cast<ImageEffect*>(c.get())) out.push_back(e);
    }
    return out;
}

void Camera::ApplyImageEffects(RenderTexture* source, RenderTexture* destination) {
    // The list is taken once, so effects enabled or disabled during the run do not alter this
    // pass.
    auto effects = imageEffects();
    if (effects.empty()) {
        Graphics::Blit(source, destination);
        return;
    }
    RenderTexture* current = source;
    std::vector<RenderTexture*> temps;
    for (size_t i = 0; i < effects.size(); ++i) {
        // Three effects run source to temporary 1, to temporary 2, to destination, so the last
        // writes the result without an extra copy.
        bool last = i + 1 == effects.size();
        RenderTexture* out = destination;
        if (!last) {
            int w = current ? current->width() : pixelWidth(),
                h = current ? current->height() : pixelHeight();
            out = RenderTexture::GetTemporary(std::max(w, 1), std::max(h, 1));
            temps.push_back(out);
        }
        effects[i]->OnRenderImage(current, out);
        current = out;
    }
    // Released after the loop, since each temporary is the input of the effect after the one that
    // wrote it.
    for (RenderTexture* t : temps) RenderTexture::ReleaseTemporary(t);
}

}  // namespace engine

// Runs during static initialisation. The aspect and projection overrides are not registered, so
// reflection does not see them, and the constructor policy returns a raw pointer whose owner is
// whoever asked for the object.
RTTR_REGISTRATION {
    using namespace engine;
    rttr::registration::enumeration<CameraClearFlags>("CameraClearFlags")(
        rttr::value("Skybox", CameraClearFlags::Skybox),
        rttr::value("SolidColor", CameraClearFlags::SolidColor),
        rttr::value("Depth", CameraClearFlags::Depth), rttr::value("Nothing", CameraClearFlags::Nothing));
    engine::reflect::RttrClass<Camera>("Camera")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("orthographic", &Camera::orthographic)
        .property("fieldOfView", &Camera::fieldOfView)
        .property("orthographicSize", &Camera::orthographicSize)
        .property("nearClipPlane", &Camera::nearClipPlane)
        .property("farClipPlane", &Camera::farClipPlane)
        .property("clearFlags", &Camera::clearFlags)
        .property("backgroundColor", &Camera::backgroundColor)
        .property("depth", &Camera::depth)
        .property("cullingMask", &Camera::cullingMask)
        .property("rect", &Camera::rect)
        .property("targetTexture", &Camera::targetTexture);
}
