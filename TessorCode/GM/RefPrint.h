#pragma once
// Dumps an object's instance fields as text, one line per field
// ("Int32\thp\t5"), descending one level into lists, arrays and dictionaries.
// Finished dumps go to PrintTool (the engine's log by default).
#include <rttr/type>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "Engine/Reflect/Members.h"
#include "TessorCode/Debug/PrintLog.h"

namespace Tessor {

// The object dumper: an object's fields as text, one line each.
class RefPrint {
public:
    static inline std::shared_ptr<PrintLog> PrintTool = std::make_shared<EnginePrintLog>();
    static inline std::string sb;

    // `obj` may hold a value, a pointer or an engine reference (records hold
    // other objects by value or through engine::Ref; raw pointer fields are
    // expected to be non-null). An empty value prints
    // "print class of null".
    static void PrintClassInfo(const rttr::variant& obj);
    template <typename T>
    static void PrintClassInfo(const T& obj) {
        if constexpr (std::is_pointer_v<T>) {
            if (!obj) return PrintClassInfo(rttr::variant());
        }
        PrintClassInfo(rttr::variant(obj));
    }
    // Writes the text of the value at the end of a "."-separated field path.
    static void PrintClassInfo(const rttr::variant& obj, const std::string& path);

    static void PrintFields(const rttr::type& t, const rttr::variant& value);
    static void PrintList(const rttr::variant& listValue);
    static void PrintAry(const rttr::variant& aryValue);
    static void PrintDictionary(const rttr::variant& dirValue);
    static std::optional<engine::reflect::MemberInfo> GetField(const rttr::type& type,
                                                               const std::string& findField);
    static void PrintMemebers(const rttr::type& t, const rttr::variant& value);
    static void PrintProperties(const rttr::type& t, const rttr::variant& value);

private:
    static void FieldLine(const engine::reflect::MemberInfo& f, const rttr::variant& owner);
    static void PublicFieldLines(const rttr::variant& element);
    static void Line(const std::string& text);
};

}  // namespace Tessor
