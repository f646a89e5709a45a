/*
 * Gives a sprite renderer its fallback material, bounds and reflected properties; attaching fills
 * an empty material slot from one shared material, made on first use.
 */
#include "Engine/Render/SpriteRenderer.h"

#include "Engine/Reflect/RttrClass.h"

namespace engine {

Material* SpriteRenderer::DefaultMaterial() {
    static auto& def = *new Ref<Material>();  // lives for the whole run
    if (!def) {
        auto* m = new Material(Shader::Find("Sprites/Default"));
        m->set_name("Sprites-Default");
        def = Ref<Material>(m);
    }
    return def.get();
}

void SpriteRenderer::OnAttached() {
    if (!sharedMaterial()) set_sharedMaterial(DefaultMaterial());
}

Bounds SpriteRenderer::localBounds() const {
    // With no sprite set the result is a default-constructed Bounds.
    Sprite* s = sprite();
    return s ? s->bounds() : Bounds();
}

}  // namespace engine

// Reflection binds "sprite" to the spriteRef field itself, so it bypasses set_sprite().
RTTR_REGISTRATION {
    using engine::SpriteRenderer;
    engine::reflect::RttrClass<SpriteRenderer>("SpriteRenderer")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("sprite", &SpriteRenderer::spriteRef)
        .property("color", &SpriteRenderer::color)
        .property("flipX", &SpriteRenderer::flipX)
        .property("flipY", &SpriteRenderer::flipY);
}
