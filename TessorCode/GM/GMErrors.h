#pragma once
// Errors of the command runner, named and worded as the class library names them.
#include <stdexcept>
#include <string>

namespace Tessor {

// Thrown when a text is not in the form its type needs.
class FormatException : public std::runtime_error {
public:
    explicit FormatException(const std::string& what = "Input string was not in a correct format.")
        : std::runtime_error(what) {}
};

// Thrown when a number does not fit its type.
class OverflowException : public std::runtime_error {
public:
    explicit OverflowException(const std::string& what) : std::runtime_error(what) {}
};

// Thrown for an argument outside its allowed range.
class ArgumentOutOfRangeException : public std::runtime_error {
public:
    explicit ArgumentOutOfRangeException(const std::string& what) : std::runtime_error(what) {}
};

// Thrown when a method is called with the wrong number of arguments.
class TargetParameterCountException : public std::runtime_error {
public:
    TargetParameterCountException() : std::runtime_error("Parameter count mismatch.") {}
};

// Wraps an error thrown by a method called through reflection.
class TargetInvocationException : public std::runtime_error {
public:
    explicit TargetInvocationException(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace Tessor
