#pragma once
// engine::Array<T>: a fixed-purpose sequence that reflection reports as an
// array ("Int32[]"), where std::vector<T> is reported as a list ("List`1").
// It is a std::vector in everything else.
#include <rttr/type>
// (needs rttr/type first)
#include <rttr/sequential_mapper.h>

#include <initializer_list>
#include <vector>

namespace engine {

// A sequence that reflection reports as an array, not a list.
template <typename T>
class Array : public std::vector<T> {
public:
    using std::vector<T>::vector;
    Array() = default;
    Array(std::initializer_list<T> init) : std::vector<T>(init) {}
    explicit Array(const std::vector<T>& v) : std::vector<T>(v) {}
    explicit Array(std::vector<T>&& v) : std::vector<T>(std::move(v)) {}

    // The element count under its array name.
    size_t Length() const { return this->size(); }
};

}  // namespace engine

namespace rttr {
// Lets variants holding an Array be viewed as sequences, like std::vector.
template <typename T>
struct sequential_container_mapper<engine::Array<T>>
    : detail::sequential_container_base_dynamic_direct_access<engine::Array<T>> {};
}  // namespace rttr
