#pragma once
// The real call stack of the calling thread, as declaring type and method names.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One frame of a captured call stack.
struct StackFrame {
    // Namespaces and classes joined with '.', e.g. "Tessor.VxDebug"; empty for a
    // free function at global scope or a frame without a symbol.
    std::string declaringType;
    // Method name without parameters, e.g. "LogError"; empty without a symbol.
    std::string method;
    // The demangled symbol, or "module(+0xoffset)" when there is no symbol.
    std::string raw;
};

// Innermost frame first; the frame of CaptureStackFrames itself is left out, and
// `skip` more frames after it. Frames without symbols are kept (with an empty method).
std::vector<StackFrame> CaptureStackFrames(int skip = 0);

// One frame a line, each ended by '\n': "Type:Method ()" ("Method ()" without a
// type, the raw text for a frame without a symbol).
std::string FormatStackTrace(const std::vector<StackFrame>& frames);

// Splits a demangled C++ function name into declaring type and method
// ("engine::Log::Error(std::string_view)" → {"engine.Log", "Error"}).
StackFrame ParseDemangledName(std::string_view demangled);

// abi::__cxa_demangle, or the input when it is not a mangled name.
std::string Demangle(const char* mangled);

}  // namespace engine
