/*
 * Resolves a class name to a reflected type, taking the first valid match from the cached module,
 * TessorCode, the System names and then each loaded module. Callers must test is_valid() on the
 * result.
 */
#include "TessorCode/Reflection/AssemblyTool.h"

#include "Engine/Core/TypeNameTable.h"
#include "Engine/Reflect/Modules.h"
#include "Engine/Reflect/TypeNames.h"

namespace Tessor {
namespace {

rttr::type None() { return rttr::type::get_by_name(""); }

rttr::type InModule(const std::string& module, const std::string& className) {
    rttr::type t = engine::reflect::TypeByName(className);
    // The look-up goes by name alone, so a type from a different module is rejected here.
    if (t.is_valid() && engine::reflect::ModuleOf(t) == module) return t;
    return None();
}

}  // namespace

rttr::type AssemblyTool::SearchType(const std::string& className) {
    if (cacheAssembly) {
        rttr::type t = InModule(*cacheAssembly, className);
        if (t.is_valid()) return t;
    }
    // The calling module, then the core library's own types ("System.Int32").
    if (rttr::type t = InModule("TessorCode", className); t.is_valid()) return t;
    if (className.rfind("System.", 0) == 0)
        if (rttr::type t = engine::reflect::FindType(className); t.is_valid()) return t;
    for (const std::string& module : engine::reflect::LoadedModules()) {
        // Remembered even when this module lacks the class, so later searches try it first.
        if (module == cacheAssemblyName) cacheAssembly = module;
        if (rttr::type t = InModule(module, className); t.is_valid()) return t;
    }
    return None();
}

}  // namespace Tessor
