/*
 * Holds the two maps behind template types: name to factory, and C++ type to the name it was last
 * registered under. Register fills both through Add, Get looks up by name, and NameOf tries Find
 * before it registers.
 */
#include "TessorCode/ECS/UTypeRegistry.h"

#include <map>
#include <typeindex>
#include <unordered_map>

namespace Tessor::ECS {
namespace {
struct Registry {
    std::map<std::string, UTypeRegistry::Factory> byName;
    std::unordered_map<std::type_index, std::string> names;
};
// The maps are built on first call, so registrations made during static initialisation, such as
// kBuiltins, find them ready.
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

const UTypeRegistry::Factory* UTypeRegistry::Get(const std::string& name) {
    auto it = R().byName.find(name);
    return it == R().byName.end() ? nullptr : &it->second;
}

const std::string& UTypeRegistry::Add(const std::string& name, const std::type_info& type, Factory f) {
    auto& r = R();
    r.byName[name] = std::move(f);
    return r.names[std::type_index(type)] = name;
}

const std::string* UTypeRegistry::Find(const std::type_info& type) {
    auto& names = R().names;
    auto it = names.find(std::type_index(type));
    return it == names.end() ? nullptr : &it->second;
}

namespace {
const bool kBuiltins = [] {
    UTypeRegistry::Register<UComHP>("Tessor.ECS.UComHP");
    UTypeRegistry::Register<USystem>("Tessor.ECS.USystem");
    return true;
}();
}  // namespace

}  // namespace Tessor::ECS
