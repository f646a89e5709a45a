#pragma once
// Optional interface of a pooled object (usually a component on it).

namespace Tessor {

// Optional interface of a pooled object: told when taken and given back.
class IPoolObjectBase {
public:
    virtual ~IPoolObjectBase() = default;
    // Taken from a pool's stack.
    virtual void PoolInitObject() = 0;
    // Given back to a pool, or its pool is being cleared.
    virtual void PoolUnInitObject() = 0;
};

}  // namespace Tessor
