#pragma once
// Cuts away the triangles of a mesh that touch transparent parts of a texture.
namespace engine {
class MeshFilter;
class Texture2D;
}  // namespace engine

namespace Tessor {

// Trims a mesh to the opaque parts of its texture.
class MeshTextureSub {
public:
    // On the holder's own mesh: a vertex is transparent when the texel under
    // its first uv has alpha <= `alpha`; every triangle using one goes. False
    // (with an error line) when there is no mesh, no texture or no uv per vertex.
    static bool SubTextureMesh(engine::MeshFilter* meshFilter, engine::Texture2D* pic, float alpha);
};

}  // namespace Tessor
