#pragma once
// Type names the way the class library reports them, and lookup by name.
//
// Short names: Int32, Int16, Int64, Byte, SByte, UInt16, UInt32, UInt64,
// Single, Double, Decimal, Boolean, Char, String, Void; List`1 for
// std::vector<T>, T[] for engine::Array<T>, Dictionary`2 for std::map and
// std::unordered_map, HashSet`1 for std::set/unordered_set, Nullable`1 for
// std::optional<T>; a registered class or enum gives the part of its
// registered (dotted) name after the last dot ("Tessor.VxDebug" -> "VxDebug").
#include <rttr/type>

#include "Engine/Core/TypeNameTable.h"

#include <string>
#include <vector>

namespace engine::reflect {

// "Int32", "List`1", "Int32[]", "VxDebug".
std::string ShortTypeName(const rttr::type& t);
// "System.Int32", "System.Collections.Generic.List`1", "System.Int32[]",
// "Tessor.VxDebug" (the registered name for registered types).
std::string FullTypeName(const rttr::type& t);

// The type arguments the class library would list: the element of a list,
// array or optional, the key and value of a dictionary; empty otherwise.
std::vector<rttr::type> GenericArguments(const rttr::type& t);

// True for std::vector (List`1) and engine::Array (T[]).
bool IsList(const rttr::type& t);
bool IsArray(const rttr::type& t);
bool IsDictionary(const rttr::type& t);
// The element type of a list, array or set; invalid otherwise.
rttr::type ElementType(const rttr::type& t);

// Finds a type by exact name (TypeByName) ("Tessor.VxDebug", "Transform"), by class
// library name ("Int32", "System.Single", "String"), or by the short name of a
// registered class when exactly one registered class has it. Invalid type when
// nothing matches.
rttr::type FindType(const std::string& name);

}  // namespace engine::reflect
