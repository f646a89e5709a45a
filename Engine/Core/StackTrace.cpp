/*
 * Captures the current call stack and turns each frame into a declaring type and a method name.
 * Frames come from the browser's stack text under Emscripten and from backtrace and dladdr
 * elsewhere; both go through ParseDemangledName, which cuts a C++ signature down with the string
 * helpers above it. A frame without a usable name keeps only its raw text, and FormatStackTrace
 * prints that instead. CaptureStackFrames finds its own frame by the parsed name, so it depends on
 * the parser's output.
 */
#include "Engine/Core/StackTrace.h"

#include <cxxabi.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <dlfcn.h>
#include <execinfo.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

bool IsOpen(char c) { return c == '<' || c == '(' || c == '[' || c == '{'; }
bool IsClose(char c) { return c == '>' || c == ')' || c == ']' || c == '}'; }

// Removes "[abi:cxx11]" style tags, which only clutter names.
std::string StripAbiTags(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // "f[abi:cxx11](int)" becomes "f(int)". A tag that is never closed is kept as ordinary
        // text.
        if (s.compare(i, 5, "[abi:") == 0) {
            size_t end = s.find(']', i);
            if (end != std::string_view::npos) {
                i = end;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

void TrimRight(std::string& s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
}

// Drops trailing " const", " volatile", " &", " &&", " noexcept".
void StripQualifiers(std::string& s) {
    static const char* const kSuffixes[] = {" const", " volatile", " &&", " &", " noexcept"};
    bool changed = true;
    // Repeats until a round removes nothing, since qualifiers stack up: "f() const &" loses " &"
    // in the first round and " const" in the second.
    while (changed) {
        changed = false;
        TrimRight(s);
        for (const char* suffix : kSuffixes) {
            size_t n = std::strlen(suffix);
            // The strict comparison keeps a text that is nothing but a suffix from being emptied.
            if (s.size() > n && s.compare(s.size() - n, n, suffix) == 0) {
                s.resize(s.size() - n);
                changed = true;
            }
        }
    }
}

// Position of the '(' that matches the final ')', or npos.
size_t ParamListStart(const std::string& s) {
    if (s.empty() || s.back() != ')') return std::string::npos;
    int depth = 0;
    // Scans from the end and counts depth, so nested parentheses stay inside the list: for "f(void
    // (*)(int))" the result is 1, the '(' right after f.
    for (size_t i = s.size(); i-- > 0;) {
        if (s[i] == ')') ++depth;
        if (s[i] == '(' && --depth == 0) return i;
    }
    return std::string::npos;
}

// Splits at "::" outside brackets. An "operator..." component ends the scan, since
// operator names contain bracket characters.
std::vector<std::string> SplitScopes(const std::string& s) {
    // "a::B<c::D>::f" gives "a", "B<c::D>" and "f": the "::" inside the brackets does not split.
    std::vector<std::string> parts;
    std::string current;
    int depth = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (depth == 0 && current.empty() && s.compare(i, 8, "operator") == 0) {
            parts.push_back(s.substr(i));
            return parts;
        }
        char c = s[i];
        if (IsOpen(c)) ++depth;
        // The depth never drops below zero, so a stray closing bracket can't stop later "::" from
        // splitting.
        if (IsClose(c) && depth > 0) --depth;
        if (depth == 0 && c == ':' && i + 1 < s.size() && s[i + 1] == ':') {
            parts.push_back(current);
            current.clear();
            ++i;
            continue;
        }
        current += c;
    }
    parts.push_back(current);
    return parts;
}

// Drops a return type in front of the first scope ("void engine::f<int>").
void StripReturnType(std::string& first) {
    // Only a space outside brackets counts, so "void engine" becomes "engine" while "(anonymous
    // namespace)" and "Foo<int, char>" stay whole.
    int depth = 0;
    size_t lastSpace = std::string::npos;
    for (size_t i = 0; i < first.size(); ++i) {
        char c = first[i];
        if (IsOpen(c)) ++depth;
        if (IsClose(c) && depth > 0) --depth;
        if (depth == 0 && c == ' ') lastSpace = i;
    }
    if (lastSpace != std::string::npos) first = first.substr(lastSpace + 1);
}

}  // namespace

std::string Demangle(const char* mangled) {
    if (mangled == nullptr) return {};
    int status = 0;
    // The result is allocated with malloc and belongs to the caller, so it is copied and then
    // released with free. A name that can't be demangled, such as a plain C one, is returned as it
    // came.
    char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    if (status != 0 || out == nullptr) {
        std::free(out);
        return mangled;
    }
    std::string result(out);
    std::free(out);
    return result;
}

// "void engine::Foo::Bar<int>(int) const" loses " const", then "(int)", then splits into "void
// engine", "Foo" and "Bar<int>". Without the return type this gives declaringType "engine.Foo" and
// method "Bar<int>"; raw keeps the full text.
StackFrame ParseDemangledName(std::string_view demangled) {
    StackFrame frame;
    frame.raw = std::string(demangled);
    std::string s = StripAbiTags(demangled);
    StripQualifiers(s);
    size_t params = ParamListStart(s);
    // A list that starts at 0 is not cut off, as nothing would be left for a name.
    if (params != std::string::npos && params > 0) s.resize(params);
    TrimRight(s);
    if (s.empty()) return frame;
    std::vector<std::string> parts = SplitScopes(s);
    if (parts.size() == 1) {
        StripReturnType(parts[0]);
        frame.method = parts[0];
        return frame;
    }
    StripReturnType(parts[0]);
    frame.method = parts.back();
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (i > 0) frame.declaringType += '.';
        frame.declaringType += parts[i];
    }
    return frame;
}

namespace {

#if defined(__EMSCRIPTEN__)
// The browser's stack of the wasm code: one "    at NAME (MODULE:wasm-function[N]:...)"
// line a frame, NAME the demangled function name from the module's name section.
std::vector<StackFrame> BrowserStackFrames() {
    std::vector<StackFrame> frames;
    // The first call, without a buffer, only asks for the size; the second fills the buffer. The
    // text is then cut at its terminating zero, so the line loop does not run into padding.
    const int size = emscripten_get_callstack(EM_LOG_JS_STACK | EM_LOG_NO_PATHS, nullptr, 0);
    if (size <= 0) return frames;
    std::string text(static_cast<size_t>(size), '\0');
    emscripten_get_callstack(EM_LOG_JS_STACK | EM_LOG_NO_PATHS, text.data(), size);
    text.resize(std::strlen(text.c_str()));
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        // Only the frames of wasm code ("wasm-function[N]"), not the JS glue's.
        if (line.find("wasm-function[") == std::string_view::npos) continue;
        const size_t name = line.find("at ");
        if (name == std::string_view::npos) continue;
        std::string_view rest = line.substr(name + 3);
        // Searched from the right, because a demangled name may itself contain " (", as in a
        // function pointer parameter.
        const size_t place = rest.rfind(" (");
        if (place == std::string_view::npos) {
            StackFrame unnamed;  // a build without the module's names
            unnamed.raw = std::string(rest);
            frames.push_back(unnamed);
            continue;
        }
        std::string symbol(rest.substr(0, place));
        // Names that still start with "_Z" are mangled and go through Demangle first; others are
        // parsed as they are.
        frames.push_back(ParseDemangledName(symbol.rfind("_Z", 0) == 0 ? Demangle(symbol.c_str()) : symbol));
    }
    return frames;
}
#else
StackFrame ResolveFrame(void* address) {
    // A return address points after the call; step back into the calling
    // instruction so a call at the very end of a function resolves to it.
    auto* pc = static_cast<char*>(address) - 1;
    Dl_info info{};
    if (dladdr(pc, &info) != 0 && info.dli_sname != nullptr)
        return ParseDemangledName(Demangle(info.dli_sname));
    StackFrame unknown;
    char text[64];
    // No symbol covers the address, so the module's file name and the offset from its load base
    // stand in, in the form "name.so(+0x1f40)". The method stays empty, which makes
    // FormatStackTrace print raw.
    if (dladdr(pc, &info) != 0 && info.dli_fname != nullptr) {
        const char* base = std::strrchr(info.dli_fname, '/');
        base = base != nullptr ? base + 1 : info.dli_fname;
        std::snprintf(
            text, sizeof text, "(+0x%lx)",
            static_cast<unsigned long>(static_cast<char*>(address) - static_cast<char*>(info.dli_fbase)));
        unknown.raw = std::string(base) + text;
    } else {
        std::snprintf(text, sizeof text, "%p", address);
        unknown.raw = text;
    }
    return unknown;
}
#endif

}  // namespace

std::vector<StackFrame> CaptureStackFrames(int skip) {
#if defined(__EMSCRIPTEN__)
    std::vector<StackFrame> frames = BrowserStackFrames();
#else
    constexpr int kMaxFrames = 128;
    void* addresses[kMaxFrames];
    // At most 128 frames are taken, starting from the innermost; on a deeper stack the outermost
    // callers are left out.
    int count = backtrace(addresses, kMaxFrames);
    std::vector<StackFrame> frames;
    frames.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) frames.push_back(ResolveFrame(addresses[i]));
#endif
    // Leave out this function and anything above it (a sanitizer may wrap backtrace).
    size_t first = 0;
    for (size_t i = 0; i < frames.size() && i < 8; ++i) {
        // Compares the parsed name, so renaming this function or its namespace, or changing how
        // scopes are joined, means changing these strings too. Without a match in the first eight
        // frames nothing but skip is removed.
        if (frames[i].declaringType == "engine" && frames[i].method == "CaptureStackFrames") {
            first = i + 1;
            break;
        }
    }
    // With the own frame at index 1 and skip 2, first becomes 2 + 2 = 4 and frames 0 to 3 go. A
    // negative skip counts as 0, and a skip beyond the end leaves an empty list.
    first += static_cast<size_t>(skip > 0 ? skip : 0);
    frames.erase(frames.begin(),
                 frames.begin() + static_cast<std::ptrdiff_t>(std::min(first, frames.size())));
    return frames;
}

// Writes one line a frame: the raw text if there is no method, "f ()" for a function without a
// scope, otherwise "engine.Foo:Bar ()".
std::string FormatStackTrace(const std::vector<StackFrame>& frames) {
    std::string out;
    for (const StackFrame& f : frames) {
        if (f.method.empty()) {
            out += f.raw;
        } else if (f.declaringType.empty()) {
            out += f.method + " ()";
        } else {
            out += f.declaringType + ":" + f.method + " ()";
        }
        out += '\n';
    }
    return out;
}

}  // namespace engine
