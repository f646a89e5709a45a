/*
 * Gives several kinds of command failure their own exception types, all derived from
 * std::runtime_error, so a caller can catch one kind or the common base and read the text through
 * what().
 */
#pragma once
// Errors of the command runner, named and worded as the class library names them.
#include <stdexcept>
#include <string>

namespace Tessor {

class FormatException : public std::runtime_error {
public:
    explicit FormatException(const std::string& what = "Input string was not in a correct format.")
        : std::runtime_error(what) {}
};

class OverflowException : public std::runtime_error {
public:
    explicit OverflowException(const std::string& what) : std::runtime_error(what) {}
};

class ArgumentOutOfRangeException : public std::runtime_error {
public:
    explicit ArgumentOutOfRangeException(const std::string& what) : std::runtime_error(what) {}
};

// Raised before a method is invoked, when the number of values differs from the number of its
// parameters.
class TargetParameterCountException : public std::runtime_error {
public:
    TargetParameterCountException() : std::runtime_error("Parameter count mismatch.") {}
};

class TargetInvocationException : public std::runtime_error {
public:
    explicit TargetInvocationException(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace Tessor
