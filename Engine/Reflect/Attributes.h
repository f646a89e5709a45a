#pragma once
// Marker attributes on registered classes and members, readable at run time.
// An attribute is a type (usually an empty struct); registration attaches it
// through engine::reflect::Class (Register.h): `.Attribute<AAutoQuote>()` for the
// class, `.MemberAttribute<QuickMethod>("SetSky")` for a field or method.
#include <rttr/type>

#include <string>
#include <vector>

namespace engine::reflect {

void AddClassAttribute(const rttr::type& owner, const rttr::type& attribute);
void AddMemberAttribute(const rttr::type& owner, const std::string& member, const rttr::type& attribute);

// Attributes declared on exactly `owner` (not inherited from its bases).
std::vector<rttr::type> ClassAttributes(const rttr::type& owner);
// Attributes of the member `member` declared by `owner`.
std::vector<rttr::type> MemberAttributes(const rttr::type& owner, const std::string& member);

// `attribute` is `wanted` or derived from it.
bool AttributeIs(const rttr::type& attribute, const rttr::type& wanted);

}  // namespace engine::reflect
