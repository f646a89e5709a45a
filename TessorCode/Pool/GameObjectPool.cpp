/*
 * Builds the root object that the GameObjectPool constructor keeps, one for each pool.
 */
#include "TessorCode/Pool/GameObjectPool.h"

namespace Tessor {

engine::SceneObject* GameObjectPoolBase::MakeRoot(const std::string& name) {
    engine::SceneObject* r = engine::SceneObject::Create(name);
    engine::SceneObject::DontDestroyOnLoad(r);
    return r;
}

}  // namespace Tessor
