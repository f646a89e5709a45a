#pragma once
// Errors of the record helpers, named and worded as the class library names
// them. FormatException and OverflowException are shared with the command runner.
#include <stdexcept>
#include <string>

#include "TessorCode/GM/GMErrors.h"

namespace Tessor {

// Thrown when an index or a byte array is too short for what is read.
class IndexOutOfRangeException : public std::out_of_range {
public:
    IndexOutOfRangeException() : std::out_of_range("Index was outside the bounds of the array.") {}
};

// Thrown when a dictionary key is missing.
class KeyNotFoundException : public std::out_of_range {
public:
    explicit KeyNotFoundException(const std::string& key)
        : std::out_of_range("The given key '" + key + "' was not present in the dictionary.") {}
};

// Thrown for an argument that cannot be used.
class ArgumentException : public std::invalid_argument {
public:
    explicit ArgumentException(const std::string& what) : std::invalid_argument(what) {}
};

// Thrown when a value cannot be converted to the type asked for.
class InvalidCastException : public std::runtime_error {
public:
    explicit InvalidCastException(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace Tessor
