#include "Engine/Reflect/Modules.h"

#if defined(__EMSCRIPTEN__)
#define TANK_HAVE_DYNAMIC_LOADER 0
#else
#define TANK_HAVE_DYNAMIC_LOADER 1
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <map>
#include <vector>

namespace engine::reflect {
namespace {

struct ModuleStore {
    std::map<rttr::type::type_id, std::string> moduleOf;
    std::map<rttr::type::type_id, std::string> fileOf;
    std::vector<std::string> firstSeen;  // modules in the order of their first registration
};

ModuleStore& Modules() {
    static ModuleStore s;
    return s;
}

#if TANK_HAVE_DYNAMIC_LOADER
std::string FileOfUncached(const void* address) {
    Dl_info info{};
    if (address && dladdr(address, &info) != 0 && info.dli_fname) return info.dli_fname;
    return {};
}

// The file of a code address. dladdr also searches the symbol tables for the
// nearest symbol, which costs far more than finding the file: the name is kept
// per loaded mapping (found with _dl_find_object), so each library asks once.
std::string FileOf(const void* address) {
    struct Mapping {
        const void* start;
        const void* end;
        const link_map* map;
        std::string file;
    };
    static std::vector<Mapping> known;
    dl_find_object found{};
    if (!address || _dl_find_object(const_cast<void*>(address), &found) != 0) return FileOfUncached(address);
    for (const Mapping& m : known)
        if (m.map == found.dlfo_link_map && m.start == found.dlfo_map_start && m.end == found.dlfo_map_end)
            return m.file;
    std::string file = FileOfUncached(address);
    known.push_back({found.dlfo_map_start, found.dlfo_map_end, found.dlfo_link_map, file});
    return file;
}

#endif

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

#if TANK_HAVE_DYNAMIC_LOADER
std::string ExecutablePath() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

#endif

void NoteFirstSeen(const std::string& module) {
    std::vector<std::string>& seen = Modules().firstSeen;
    if (std::find(seen.begin(), seen.end(), module) == seen.end()) seen.push_back(module);
}

}  // namespace

std::string ModuleNameForFile(const std::string& path) {
    std::string name = BaseName(path);
    if (name.rfind("lib", 0) == 0) {
        // The stem runs from after "lib" to the first dot, so version suffixes drop out: in
        // "libtessor_tool.so" the dot is at index 14, and the 11 characters from index 3 give
        // "tessor_tool".
        std::string stem =
            name.substr(3, name.find('.') == std::string::npos ? std::string::npos : name.find('.') - 3);
        if (stem == "tessor") return "TessorCode";
        if (stem == "tessor_tool") return "TessorCodeTool";
        if (stem == "game") return "Game";
        if (stem.rfind("engine", 0) == 0) return "Engine";
        return stem;
    }
    return name;
}

void NoteModule(const rttr::type& t, const char* module, const void* codeAddress) {
    std::string name = module ? module : "";
#if TANK_HAVE_DYNAMIC_LOADER
    const std::string file = FileOf(codeAddress);
    if (!file.empty()) {
        Modules().fileOf[t.get_id()] = file;
        if (name.empty()) name = ModuleNameForFile(file);
    }
#else
    (void)codeAddress;
#endif
    if (name.empty()) return;
    Modules().moduleOf[t.get_id()] = name;
    NoteFirstSeen(name);
}

void SetModule(const rttr::type& t, const std::string& module) {
    Modules().moduleOf[t.get_id()] = module;
    NoteFirstSeen(module);
}

std::string ModuleOf(const rttr::type& t) {
    auto it = Modules().moduleOf.find(t.get_raw_type().get_id());
    return it == Modules().moduleOf.end() ? std::string() : it->second;
}

std::vector<std::string> LoadedModules() {
    std::vector<std::string> out;
    auto add = [&](const std::string& m) {
        if (!m.empty() && std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
    };
#if TANK_HAVE_DYNAMIC_LOADER
    // Load order of the files, as the dynamic linker lists them (the executable first).
    std::vector<std::string> files;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* out = static_cast<std::vector<std::string>*>(data);
            out->push_back(info->dlpi_name ? info->dlpi_name : "");
            return 0;
        },
        &files);
    for (const std::string& f : files) {
        // The executable is listed with an empty name.
        const std::string name = BaseName(f.empty() ? ExecutablePath() : f);
        // Several modules in one file (a program linked with its libraries'
        // code): in the order their registrations ran.
        std::vector<std::string> inFile;
        for (const auto& [id, file] : Modules().fileOf)
            if (BaseName(file) == name) inFile.push_back(Modules().moduleOf[id]);
        for (const std::string& m : Modules().firstSeen)
            if (std::find(inFile.begin(), inFile.end(), m) != inFile.end()) add(m);
    }
    // Whatever is left (the executable, modules set by name), in name order.
    std::vector<std::string> rest;
    for (const auto& [id, m] : Modules().moduleOf)
        if (std::find(out.begin(), out.end(), m) == out.end() &&
            std::find(rest.begin(), rest.end(), m) == rest.end())
            rest.push_back(m);
    std::sort(rest.begin(), rest.end());
    for (const auto& m : rest) add(m);
#else
    // One static program: the registrations ran in link order.
    for (const std::string& m : Modules().firstSeen) add(m);
#endif
    return out;
}

std::vector<rttr::type> TypesOf(const std::string& module) {
    std::vector<rttr::type> out;
    // ModuleOf strips pointers, so a T* would report the module of T; the extra checks keep such
    // types out.
    for (const rttr::type& t : rttr::type::get_types())
        if (t.is_class() && ModuleOf(t) == module && !t.is_pointer() && !t.is_wrapper()) out.push_back(t);
    return out;
}

}  // namespace engine::reflect
