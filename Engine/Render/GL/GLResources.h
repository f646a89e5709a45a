#pragma once
// GPU copies of meshes, textures and render textures, keyed by instance id and
// refreshed when the asset's version() changed. Entries of destroyed assets
// are freed by Collect().
#include "Engine/Render/GL/GLApi.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Object.h"

namespace engine {
class Mesh;
class Texture;
class Texture2D;
class RenderTexture;
}  // namespace engine

namespace engine::gl {

// The GPU copy of a mesh.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::uint64_t version = 0;
    struct Range {
        GLint first = 0;
        GLsizei count = 0;
    };
    std::vector<Range> subMeshes;
    std::shared_ptr<ObjectLife> life;
};

// The GPU copy of a texture.
struct GpuTexture {
    GLuint texture = 0;
    std::uint64_t version = 0;
    int width = 0, height = 0;
    std::shared_ptr<ObjectLife> life;
};

// The GPU copy of a render texture.
struct GpuTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    std::uint64_t version = 0;  // of the CPU pixels last uploaded or read back
    std::shared_ptr<ObjectLife> life;
};

// GPU copies of meshes, textures and render textures.
class GLResources {
public:
    ~GLResources();
    // The uploaded mesh (uploaded again when its version changed).
    GpuMesh& MeshFor(const Mesh& mesh);
    // The GL texture of a Texture2D or RenderTexture; 0 for other kinds.
    GLuint TextureFor(Texture& texture);
    // The framebuffer of a render texture (its CPU pixels uploaded when changed).
    GpuTarget& TargetFor(RenderTexture& rt);
    // Copies the framebuffer's pixels back into the render texture's CPU buffer.
    void ReadBack(RenderTexture& rt);
    // Frees the GPU copies of destroyed assets.
    void Collect();
    size_t meshCount() const { return meshes_.size(); }
    size_t uploads() const { return uploads_; }

private:
    void Upload(const Mesh& mesh, GpuMesh& g);
    std::unordered_map<int, GpuMesh> meshes_;
    std::unordered_map<int, GpuTexture> textures_;
    std::unordered_map<int, GpuTarget> targets_;
    size_t uploads_ = 0;
};

}  // namespace engine::gl
