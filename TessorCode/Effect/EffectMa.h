#pragma once
// The effects manager: spawns effect templates by resource path and puts the
// copies on the effects layer. PlayEffect makes a fresh copy each time;
// SpawnEffect takes a copy from a pool per path and returns it there when its
// EffectPlayMB completes (or on RecycleEffect), so frequent effects cost no
// copying once the pool is warm.
#include <string>

#include "Engine/Core/SceneObject.h"
#include "Engine/Math/Vector3.h"
#include "TessorCode/Core/MaMono.h"

namespace Tessor {

// The effects manager: spawns effect templates, pooled or fresh, on the effects layer.
class EffectMa : public MaMono<EffectMa> {
    RTTR_ENABLE(MaMono<EffectMa>)
public:
    // Name of the render layer and of the sorting layer effects go on.
    static inline std::string layer = "Effect";

    // A copy of the template at `path` placed at `position`; null (one error line) when there is none.
    static engine::SceneObject* PlayEffect(const std::string& path, const engine::Vector3& position);
    // A copy under `parent` (its local placement kept from the template), or at the scene root.
    static engine::SceneObject* PlayEffect(const std::string& path, engine::Transform* parent);

    // From the pool of `path` (made on first use), active, playing, at `position`
    // under `parent` (world position); null when there is no template.
    static engine::SceneObject* SpawnEffect(const std::string& path, const engine::Vector3& position,
                                            engine::Transform* parent = nullptr);
    // Back to its pool, stopped and cleared; a copy not made by SpawnEffect is destroyed.
    static void RecycleEffect(engine::SceneObject* effect);
    // Fills the pool of `path` with `count` copies ahead of use.
    static void PreCreate(const std::string& path, int count);
    // Copies stored in the pool of `path`.
    static int PooledCount(const std::string& path);

private:
    static engine::SceneObject* LoadTemplate(const std::string& path);
    static void PutOnEffectLayer(engine::SceneObject* copy);
};

}  // namespace Tessor
