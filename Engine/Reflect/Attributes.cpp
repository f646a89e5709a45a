/*
 * Keeps marker attributes in two process-wide tables, one keyed by class and one by class plus
 * member name. The Add functions append to an entry, and the query functions return a copy of it,
 * or an empty list when nothing was attached. Keys use the raw type, so T and T* share one entry;
 * base classes are not consulted.
 */
#include "Engine/Reflect/Attributes.h"

#include <map>
#include <utility>

namespace engine::reflect {
namespace {

struct Store {
    std::map<rttr::type::type_id, std::vector<rttr::type>> classes;
    std::map<std::pair<rttr::type::type_id, std::string>, std::vector<rttr::type>> members;
};

Store& S() {
    // Built on first use, because registration blocks run during static initialisation, when a
    // plain global in this file might not be constructed yet.
    static Store s;
    return s;
}

}  // namespace

void AddClassAttribute(const rttr::type& owner, const rttr::type& attribute) {
    S().classes[owner.get_raw_type().get_id()].push_back(attribute);
}

void AddMemberAttribute(const rttr::type& owner, const std::string& member, const rttr::type& attribute) {
    S().members[{owner.get_raw_type().get_id(), member}].push_back(attribute);
}

std::vector<rttr::type> ClassAttributes(const rttr::type& owner) {
    auto it = S().classes.find(owner.get_raw_type().get_id());
    return it == S().classes.end() ? std::vector<rttr::type>{} : it->second;
}

std::vector<rttr::type> MemberAttributes(const rttr::type& owner, const std::string& member) {
    auto it = S().members.find({owner.get_raw_type().get_id(), member});
    return it == S().members.end() ? std::vector<rttr::type>{} : it->second;
}

// The test runs one way: a derived attribute matches a wanted base, but a base attribute does not
// match a wanted derived one.
bool AttributeIs(const rttr::type& attribute, const rttr::type& wanted) {
    return attribute == wanted || attribute.is_derived_from(wanted);
}

}  // namespace engine::reflect
