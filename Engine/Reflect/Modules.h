#pragma once
// The code module each registered class belongs to, the way the class library
// groups types into assemblies. The module is the shared library (or
// executable) whose code registered the class, named after the source layer:
// libtessor -> "TessorCode", libtessor_tool -> "TessorCodeTool", libgame ->
// "Game", the engine's libraries -> "Engine", an executable -> its file name.
#include <rttr/type>

#include <string>
#include <vector>

namespace engine::reflect {

// Records that the code at `codeAddress` registered `t`.
void NoteModule(const rttr::type& t, const void* codeAddress);
// Sets the module by name (types registered outside the builder).
void SetModule(const rttr::type& t, const std::string& module);

// "" when the type was not registered through the builder.
std::string ModuleOf(const rttr::type& t);
// Modules holding registered classes, in the order the process loaded them.
std::vector<std::string> LoadedModules();
// The registered classes of `module`.
std::vector<rttr::type> TypesOf(const std::string& module);
// The module name for a loaded file path ("/x/libtessor_tool.so" -> "TessorCodeTool").
std::string ModuleNameForFile(const std::string& path);

}  // namespace engine::reflect
