// Scene files name the built-in meshes "builtin:Cube" (and Sphere, Cylinder,
// Capsule, Plane, Quad): the asset resolver hands those out before asking the
// asset store.
#include "Engine/Render/Mesh.h"
#include "Engine/Serialize/SceneFile.h"

namespace engine {
namespace {

const bool installed = [] {
    SceneFile::AssetResolver next = SceneFile::assetResolver();
    SceneFile::SetAssetResolver([next](const std::string& path, rttr::type wanted) -> Object* {
        if (path.rfind("builtin:", 0) == 0) return Mesh::ResolveBuiltin(path);
        return next ? next(path, wanted) : nullptr;
    });
    return true;
}();

}  // namespace
}  // namespace engine
