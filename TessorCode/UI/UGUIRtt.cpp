/*
 * Connects a raw image to a render texture. Awake looks up drt first because SetImage reads the
 * texture from it; SetImage records the image in project even when it returns false.
 */
#include "TessorCode/UI/UGUIRtt.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"

namespace Tessor {

void UGUIRtt::Awake() {
    drt = GetComponent<DynamicRenderTexture>();
    if (drt.IsNull())
        engine::Log::Warning("UGUIRtt: no DynamicRenderTexture on '" + gameObject()->name() + "'");
    if (engine::RawImage* img = project.TryGet()) SetImage(img);
}

bool UGUIRtt::SetImage(engine::RawImage* image) {
    project = image;
    DynamicRenderTexture* d = drt.TryGet();
    engine::RenderTexture* rt = d ? d->RenderTextureTemp() : nullptr;
    if (!image || !rt) return false;
    image->set_texture(rt);
    return true;
}

}  // namespace Tessor
