#pragma once
// What the pool registry needs of any pool.

namespace Tessor {

// What the pool registry needs of any pool.
class IPool {
public:
    virtual ~IPool() = default;
    // Empties the pool.
    virtual void Clear() = 0;
    // The number of stored objects.
    virtual int HasCount() = 0;
};

}  // namespace Tessor
