#pragma once
// Internal to the physics world's sources: small helpers its passes share.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Transform.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"

namespace engine {

inline const Collider* ShapeCollider(const btCollisionShape* s) {
    return s ? static_cast<const Collider*>(s->getUserPointer()) : nullptr;
}

// Asks the memory for the lines of [p, p + bytes) ahead of their use. Inlined
// always: the compiler takes a function that only prefetches for one without
// effect and drops its calls.
[[gnu::always_inline]] inline void Prefetch(const void* p, size_t bytes) {
    const char* c = static_cast<const char*>(p);
    for (size_t off = 0; off < bytes; off += 64) __builtin_prefetch(c + off);
}

// A transform's version as physics last applied or wrote it. A move bumps the
// versions of the descendants only from a clean world matrix, so the matrix is
// brought up to date (with the ancestors') first; a root without children needs
// none of that (its own moves always count) and leaves the matrix to its readers.
inline uint64_t SeenVersion(Transform* t) {
    if (t->parent() || t->childCount() > 0) (void)t->localToWorldMatrix();
    return t->changeVersion();
}

}  // namespace engine
