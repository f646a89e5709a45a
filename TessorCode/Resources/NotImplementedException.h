#pragma once
// Thrown by operations that are declared but have no implementation.
#include <stdexcept>
#include <string>

namespace Tessor {

// Thrown by operations that are declared but not implemented.
class NotImplementedException : public std::logic_error {
public:
    explicit NotImplementedException(const std::string& message) : std::logic_error(message) {}
};

}  // namespace Tessor
