/*
 * Turns a reflected object into text in the static buffer sb and hands the result to PrintTool.
 * PrintClassInfo clears sb, writes the class name and runs PrintFields, which routes each field to
 * a single line or to PrintList, PrintAry or PrintDictionary. Those send their objects to
 * PublicFieldLines, which does not come back to PrintFields, so the descent ends after one level.
 * The other print methods append to sb without clearing or writing it out, so whoever calls them
 * directly must do both.
 */
#include "TessorCode/GM/RefPrint.h"

#include <vector>

#include "Engine/Reflect/RefTypes.h"
#include "Engine/Reflect/TypeNames.h"
#include "TessorCode/GM/ValueText.h"

namespace Tessor {

namespace {

using engine::reflect::MemberFilter;
using engine::reflect::MemberInfo;

// Engine references are followed to their object; an empty one gives no value.
rttr::variant Target(const rttr::variant& v) {
    if (!v.is_valid()) return {};
    if (const auto* ref = engine::reflect::FindRefType(v.get_type())) {
        engine::Object* o = ref->get(v);
        return o ? rttr::variant(o) : rttr::variant();
    }
    return v;
}

// Uses the derived type, so an object held through a base pointer lists the fields of its real
// class.
rttr::type ClassOf(const rttr::variant& v) {
    rttr::instance inst(v);
    rttr::type t = inst.get_derived_type();
    return t.is_valid() ? t : v.get_type();
}

// RTTR cannot look through a null raw pointer without dereferencing it: raw
// pointers reaching here are taken as non-null (see the header).
bool IsNullPointer(const rttr::variant&) { return false; }

// A static member belongs to no object and is read with an empty instance. The local copy stays
// alive until the value has been fetched.
rttr::variant Read(const MemberInfo& m, const rttr::variant& owner) {
    rttr::variant copy = owner;
    rttr::instance inst(copy);
    return engine::reflect::GetMemberValue(m, m.isStatic ? rttr::instance() : inst);
}

// A class in the class library's sense: not a number, bool, enum, string or
// structure (the engine's value types).
bool IsClass(const rttr::type& t) {
    // Strings and the engine's value types are classes to RTTR as well, so they have to be ruled
    // out before is_class() is asked.
    if (t == rttr::type::get<std::string>() || IsEngineValueType(t)) return false;
    return t.is_class() || t.is_pointer() || engine::reflect::FindRefType(t) != nullptr;
}

// The declared type's short name; a reference is known by the type it refers to.
std::string DeclaredName(const rttr::type& t) {
    // A reference to Foo gives "Foo" and an array of such references gives "Foo[]". PrintFields
    // searches these names for "List", "[]" and "Dictionary", so a change of form here also
    // changes how fields are routed.
    if (const auto* ref = engine::reflect::FindRefType(t))
        return engine::reflect::ShortTypeName(ref->targetType);
    if (engine::reflect::IsArray(t)) {
        const rttr::type e = engine::reflect::ElementType(t);
        if (engine::reflect::FindRefType(e)) return DeclaredName(e) + "[]";
    }
    return engine::reflect::ShortTypeName(t);
}

MemberFilter InstanceFields(bool nonPublic) {
    MemberFilter f = MemberFilter::PublicFields();
    f.nonPublicMembers = nonPublic;
    return f;
}

std::string CountLine(size_t n) { return "个数:" + std::to_string(n); }

}  // namespace

void RefPrint::Line(const std::string& text) {
    sb += text;
    sb += '\n';
}

void RefPrint::FieldLine(const MemberInfo& f, const rttr::variant& owner) {
    Line(DeclaredName(f.valueType) + "\t" + f.name + "\t" + ValueText(Read(f, owner)));
}

// Prints public fields only, unlike PrintFields, which includes the non-public ones. An empty
// element adds no line here, though the callers still count it.
void RefPrint::PublicFieldLines(const rttr::variant& element) {
    rttr::variant e = Target(element);
    if (!e.is_valid() || IsNullPointer(e)) return;
    for (const MemberInfo& f : engine::reflect::GetMembers(ClassOf(e), InstanceFields(false)))
        FieldLine(f, e);
}

void RefPrint::PrintClassInfo(const rttr::variant& raw) {
    rttr::variant obj = Target(raw);
    if (!obj.is_valid() || IsNullPointer(obj)) {
        PrintTool->WriteLine("print class of null");
        return;
    }
    // Cleared at the start and not after writing, so the last dump stays readable in sb. The null
    // case above leaves the earlier text in place.
    sb.clear();
    const rttr::type t = ClassOf(obj);
    Line(engine::reflect::ShortTypeName(t));
    PrintFields(t, obj);
    PrintTool->WriteLine(sb);
}

// Walks one name per pass. For "a.b" the first pass reads a and sets start to 2; the second finds
// no further dot, reads b and writes its text. An empty value before the last name ends in the
// message at the bottom, while an empty last value is written as empty text. sb is not used.
void RefPrint::PrintClassInfo(const rttr::variant& raw, const std::string& path) {
    rttr::variant cur = Target(raw);
    size_t start = 0;
    // The comparison includes the end, so a path closing with a dot still looks up an empty last
    // name instead of leaving the loop.
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        const std::string name =
            path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!cur.is_valid() || IsNullPointer(cur)) break;
        const MemberInfo* m = engine::reflect::FindMember(ClassOf(cur), name, InstanceFields(true));
        if (!m) {
            PrintTool->WriteLine("print path not found: " + path + " (no field " + name + ")");
            return;
        }
        // References are followed at each step, so the next name is looked up in the object's
        // class and not in the reference type.
        cur = Target(Read(*m, cur));
        if (dot == std::string::npos) {
            PrintTool->WriteLine(ValueText(cur));
            return;
        }
        start = dot + 1;
    }
    PrintTool->WriteLine("print path not found: " + path + " (empty value on the way)");
}

// The route is picked by searching the printed type name, and the first match wins: "ItemList[]"
// contains "List" and goes to PrintList, not PrintAry. Plain values and strings are taken out
// first.
void RefPrint::PrintFields(const rttr::type& t, const rttr::variant& value) {
    for (const MemberInfo& f : engine::reflect::GetMembers(t, InstanceFields(true))) {
        const rttr::type ft = f.valueType;
        const std::string name = DeclaredName(ft);
        if (!IsClass(ft) || name == "String") {
            FieldLine(f, value);
        } else if (name.find("List") != std::string::npos) {
            Line("集合" + f.name + ":");
            PrintList(Read(f, value));
        } else if (name.find("[]") != std::string::npos) {
            Line("数组" + f.name + ":");
            PrintAry(Read(f, value));
        } else if (name.find("Dictionary") != std::string::npos) {
            Line("字典" + f.name + ":");
            PrintDictionary(Read(f, value));
        } else {
            FieldLine(f, value);
        }
    }
}

// A value that is empty or no sequential container gives just the count line with 0.
void RefPrint::PrintList(const rttr::variant& listValue) {
    size_t n = 0;
    if (listValue.is_valid() && listValue.is_sequential_container()) {
        auto view = listValue.create_sequential_view();
        for (const rttr::variant& item : view) {
            PublicFieldLines(item.extract_wrapped_value());
            ++n;
        }
    }
    Line(CountLine(n));
}

void RefPrint::PrintDictionary(const rttr::variant& dirValue) {
    size_t n = 0;
    if (dirValue.is_valid() && dirValue.is_associative_container()) {
        auto view = dirValue.create_associative_view();
        for (const auto& kv : view) {
            // Only the mapped value is printed; the key does not appear in the dump.
            PublicFieldLines(kv.second.extract_wrapped_value());
            ++n;
        }
    }
    Line(CountLine(n));
}

void RefPrint::PrintAry(const rttr::variant& aryValue) {
    size_t n = 0;
    if (aryValue.is_valid() && aryValue.is_sequential_container()) {
        auto view = aryValue.create_sequential_view();
        for (const rttr::variant& wrapped : view) {
            // Counted before the validity test, so the closing count covers empty elements that
            // print nothing.
            ++n;
            rttr::variant item = wrapped.extract_wrapped_value();
            if (!item.is_valid()) continue;
            const std::string name = DeclaredName(item.get_type());
            if (name.find("String") != std::string::npos) {
                Line(name + "\t" + ValueText(item));
            } else if (!IsClass(item.get_type())) {
                Line(name + "\t" + ValueText(item) + "\t");
            } else {
                PublicFieldLines(item);
            }
        }
    }
    Line(CountLine(n));
}

// Compares findField with the field's type as DeclaredName prints it, and returns the first match
// or nullopt.
std::optional<MemberInfo> RefPrint::GetField(const rttr::type& type, const std::string& findField) {
    for (const MemberInfo& f : engine::reflect::GetMembers(type, InstanceFields(true)))
        if (DeclaredName(f.valueType) == findField) return f;
    return std::nullopt;
}

void RefPrint::PrintMemebers(const rttr::type& t, const rttr::variant&) {
    for (const rttr::method& m : t.get_methods())
        if (m.get_access_level() == rttr::access_levels::public_access)
            Line("method: " + std::string(m.get_name().data(), m.get_name().size()));
    MemberFilter all = MemberFilter::PublicMembers();
    all.staticMembers = true;
    for (const MemberInfo& m : engine::reflect::GetMembers(t, all)) Line("method: " + m.name);
}

void RefPrint::PrintProperties(const rttr::type& t, const rttr::variant& value) {
    MemberFilter props = MemberFilter::PublicMembers();
    props.fields = false;
    for (const MemberInfo& p : engine::reflect::GetMembers(t, props))
        Line(p.name + " " + ValueText(Read(p, value)));
}

}  // namespace Tessor
