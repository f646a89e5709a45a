#pragma once
// What the pool registry needs of any pool.

namespace Tessor {

class IPool {
public:
    virtual ~IPool() = default;
    // Empties the pool.
    virtual void Clear() = 0;
    // The number of stored objects.
    virtual int HasCount() = 0;
};

}  // namespace Tessor
