/*
 * Makes a render texture on first demand, hands it to the camera on the same object and detaches
 * it on destroy.
 */
#include "TessorCode/UI/DynamicRenderTexture.h"

#include <string>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Camera.h"

namespace Tessor {

void DynamicRenderTexture::Awake() { RenderTextureTemp(); }

engine::RenderTexture* DynamicRenderTexture::RenderTextureTemp() {
    // Either outcome sticks: later calls return the same texture, or null without a second error
    // line, even if width or height has changed.
    if (texture_ || failed_) return texture_.get();
    if (width <= 0 || height <= 0) {
        failed_ = true;
        engine::Log::Error("DynamicRenderTexture: a render texture of " + std::to_string(width) + " x " +
                           std::to_string(height) + " cannot be made");
        return nullptr;
    }
    texture_ = std::make_unique<engine::RenderTexture>(width, height, 24);
    texture_->Create();
    if (auto* cam = GetComponent<engine::Camera>()) cam->targetTexture = texture_.get();
    return texture_.get();
}

void DynamicRenderTexture::OnDestroy() {
    // A target set by someone else in the meantime is left alone.
    if (auto* cam = GetComponent<engine::Camera>(); cam && cam->targetTexture.TryGet() == texture_.get())
        cam->targetTexture = nullptr;
}

}  // namespace Tessor
