// Handle types of the render assets, so scene files can set Ref<Mesh>,
// Ref<Material> (and lists of them) fields of components registered with plain RTTR.
#include "Engine/Reflect/AutoRegistration.h"

#include "Engine/Reflect/RefTypes.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/RenderTexture.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture.h"

RTTR_REGISTRATION {
    using namespace engine;
    reflect::RegisterRefType<Mesh>();
    reflect::RegisterRefType<Material>();
    reflect::RegisterRefType<Shader>();
    reflect::RegisterRefType<Texture>();
    reflect::RegisterRefType<Texture2D>();
    reflect::RegisterRefType<RenderTexture>();
    reflect::RegisterRefType<Sprite>();
    reflect::RegisterRefType<Camera>();
}
