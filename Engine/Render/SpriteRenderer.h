#pragma once
// Draws a sprite as a textured quad tinted by `color`.
#include "Engine/Math/Color.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Sprite.h"

namespace engine {

// Draws a sprite as a tinted quad.
class SpriteRenderer : public Renderer {
    RTTR_ENABLE(Renderer)
public:
    SpriteRenderer() = default;
    // Uses the "Sprites/Default" material when none was given.
    void OnAttached() override;
    Bounds localBounds() const override;

    Sprite* sprite() const { return spriteRef.TryGet(); }
    void set_sprite(Sprite* s) { spriteRef = Ref<Sprite>(s); }

    Ref<Sprite> spriteRef;
    Color color = Color::white;
    bool flipX = false;
    bool flipY = false;

    // The shared "Sprites-Default" material.
    static Material* DefaultMaterial();
};

}  // namespace engine
