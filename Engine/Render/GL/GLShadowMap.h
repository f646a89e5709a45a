#pragma once
// The sun's shadow map: the depth of every opaque mesh seen from the first
// directional light that casts shadows, over the part of the camera's view
// nearest the eye (kShadowDistance), which the lit program compares against to
// darken what lies behind a caster. One map per camera drawn, remade each frame.
#include "Engine/Render/GL/GLApi.h"

#include <vector>

#include "Engine/Math/Matrix4x4.h"

namespace engine {
class Camera;
class Light;
class Renderer;
}  // namespace engine

namespace engine::gl {

class GLProgram;
class GLResources;

class GLShadowMap {
public:
    static constexpr int kSize = 1024;
    // World units from the eye that get shadows (the fog hides the rest).
    static constexpr float kShadowDistance = 70.0f;

    GLShadowMap() = default;
    ~GLShadowMap();
    GLShadowMap(const GLShadowMap&) = delete;
    GLShadowMap& operator=(const GLShadowMap&) = delete;

    // The light that casts the sun's shadow: the first enabled directional
    // light whose `shadows` is not None; null for none.
    static Light* Caster();

    // Draws the casters' depth for `camera`; false (and no map this frame) when
    // there is no caster or no opaque mesh. `depth` is the depth-only program.
    bool Render(const Camera& camera, GLProgram& depth, GLResources& resources,
                const std::vector<Renderer*>& opaqueMeshes);
    // The depth texture of the last map drawn; while `on` is false a 1x1 one
    // (the sampler always reads a depth texture, and a small one costs nothing).
    GLuint texture(bool on);
    // World to shadow-map texture coordinates and depth (0..1).
    const Matrix4x4& matrix() const { return matrix_; }
    float strength() const { return strength_; }

private:
    void Ensure();
    GLuint fbo_ = 0, texture_ = 0, empty_ = 0;
    Matrix4x4 matrix_;
    float strength_ = 1.0f;
};

}  // namespace engine::gl
