#pragma once
// Input group numbers.
#include <cstdint>

namespace Tessor {

// The input group numbers.
class GlobalInput {
public:
    static inline const int32_t Person = 0;
    static inline const int32_t Menu = 1;
};

}  // namespace Tessor
