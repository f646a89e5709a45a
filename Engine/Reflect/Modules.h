#pragma once
// The code module each registered class belongs to, the way the class library
// groups types into assemblies. The module is the library (or executable)
// whose code registered the class, named after the source layer: libtessor ->
// "TessorCode", libtessor_tool -> "TessorCodeTool", libgame -> "Game", the
// engine's libraries -> "Engine", an executable -> its file name. The build
// gives each library that name (TANK_MODULE_NAME), so a program linked into
// one static file (the browser build) keeps its modules; where there is a
// dynamic loader the file each module was loaded from is kept too, for the
// load order.
#include <rttr/type>

#include <string>
#include <vector>

// The module name the build gives the code being compiled.
#ifndef TANK_MODULE_NAME
#define TANK_MODULE_NAME ""
#endif

namespace engine::reflect {

// Records that the code at `codeAddress`, of the module `module` ("" when the
// build named none: then the module is named after the file), registered `t`.
void NoteModule(const rttr::type& t, const char* module, const void* codeAddress);
// Sets the module by name (types registered outside the builder).
void SetModule(const rttr::type& t, const std::string& module);

// "" when the type was not registered through the builder.
std::string ModuleOf(const rttr::type& t);
// Modules holding registered classes, in the order the process loaded them
// (without a dynamic loader: the order their first registration ran).
std::vector<std::string> LoadedModules();
// The registered classes of `module`.
std::vector<rttr::type> TypesOf(const std::string& module);
// The module name for a loaded file path ("/x/libtessor_tool.so" -> "TessorCodeTool").
std::string ModuleNameForFile(const std::string& path);

}  // namespace engine::reflect
