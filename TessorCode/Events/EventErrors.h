#pragma once
// Errors the event bus raises to its callers.
#include <stdexcept>
#include <string>

namespace Tessor {

// The values of a notification do not fit a handler's parameters.
class EventArgumentException : public std::invalid_argument {
public:
    explicit EventArgumentException(const std::string& what) : std::invalid_argument(what) {}
};

// Unregistering a handler whose parameter list differs from the identifier's handlers.
class EventSignatureException : public std::invalid_argument {
public:
    EventSignatureException() : std::invalid_argument("Delegates must be of the same type.") {}
};

}  // namespace Tessor
