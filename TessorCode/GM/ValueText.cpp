#include "TessorCode/GM/ValueText.h"

#include <rttr/type>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "Engine/Core/Object.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Math/Vector4.h"
#include "Engine/Reflect/RefTypes.h"
#include "Engine/Reflect/TypeNames.h"

namespace Tessor {

namespace {

template <typename F>
std::string Shortest(F v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Encodes one UTF-16 unit as one to three UTF-8 bytes. For 0x4E2D the three-byte branch applies:
// the top four bits give 0xE4, the middle six 0xB8 and the low six 0xAD.
std::string Utf8Of(char16_t c) {
    std::string out;
    auto u = static_cast<uint32_t>(c);
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

// "(1.00, 2.50, -3.00)": fixed decimals, comma and blank between components.
std::string Components(std::initializer_list<float> values, int decimals) {
    std::string out;
    char buf[64];
    for (float v : values) {
        // A non-empty out means a component has been written already, so the first one gets no
        // separator.
        if (!out.empty()) out += ", ";
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
        out += buf;
    }
    return out;
}

// The text of the engine's value types; empty when `value` is none of them.
std::string EngineValueText(const rttr::variant& value) {
    // Each match returns at least its brackets, so ValueText can take an empty result to mean "not
    // one of these types". Vectors show 2 decimals, colours 3 and quaternions 5.
    const rttr::type t = value.get_type();
    if (t == rttr::type::get<engine::Vector3>()) {
        const auto& v = value.get_value<engine::Vector3>();
        return "(" + Components({v.x, v.y, v.z}, 2) + ")";
    }
    if (t == rttr::type::get<engine::Vector2>()) {
        const auto& v = value.get_value<engine::Vector2>();
        return "(" + Components({v.x, v.y}, 2) + ")";
    }
    if (t == rttr::type::get<engine::Vector4>()) {
        const auto& v = value.get_value<engine::Vector4>();
        return "(" + Components({v.x, v.y, v.z, v.w}, 2) + ")";
    }
    if (t == rttr::type::get<engine::Quaternion>()) {
        const auto& q = value.get_value<engine::Quaternion>();
        return "(" + Components({q.x, q.y, q.z, q.w}, 5) + ")";
    }
    if (t == rttr::type::get<engine::Color>()) {
        const auto& c = value.get_value<engine::Color>();
        return "RGBA(" + Components({c.r, c.g, c.b, c.a}, 3) + ")";
    }
    return {};
}

}  // namespace

// Keep this list in step with the branches of EngineValueText. RefPrint relies on it to print such
// a value on one line.
bool IsEngineValueType(const rttr::type& t) {
    return t == rttr::type::get<engine::Vector2>() || t == rttr::type::get<engine::Vector3>() ||
           t == rttr::type::get<engine::Vector4>() || t == rttr::type::get<engine::Quaternion>() ||
           t == rttr::type::get<engine::Color>();
}

// Judges by type alone: a reference or pointer that holds no object still gives true.
bool IsObjectReference(const rttr::variant& value) {
    if (!value.is_valid()) return false;
    if (engine::reflect::FindRefType(value.get_type())) return true;
    const rttr::type t = value.get_type();
    return t.is_pointer() && t.get_raw_type().is_derived_from(rttr::type::get<engine::Object>());
}

bool IsNullPointerValue(const rttr::variant& value) {
    // Compared with a null value, the library tests the stored pointer itself.
    return value.is_valid() && value.get_type().is_pointer() && value == rttr::variant(nullptr);
}

std::string ValueText(const rttr::variant& value) {
    if (!value.is_valid()) return {};
    const rttr::type t = value.get_type();
    if (t == rttr::type::get<std::string>()) return value.get_value<std::string>();
    if (t == rttr::type::get<bool>()) return value.get_value<bool>() ? "True" : "False";
    if (t == rttr::type::get<char>()) return std::string(1, value.get_value<char>());
    if (t == rttr::type::get<char16_t>()) return Utf8Of(value.get_value<char16_t>());
    if (t == rttr::type::get<float>()) return Shortest(value.get_value<float>());
    if (t == rttr::type::get<double>()) return Shortest(value.get_value<double>());
    if (t == rttr::type::get<int8_t>()) return std::to_string(value.get_value<int8_t>());
    if (t == rttr::type::get<uint8_t>()) return std::to_string(value.get_value<uint8_t>());
    if (t.is_arithmetic()) {
        bool ok = false;
        std::string s = value.to_string(&ok);
        if (ok) return s;
    }
    // A reference never set is an empty value; one whose object was destroyed
    // reads "null", as the engine's null test says.
    if (const auto* ref = engine::reflect::FindRefType(t)) {
        if (ref->isEmpty && ref->isEmpty(value)) return {};
        engine::Object* o = ref->get(value);
        return o ? o->ToString() : "null";
    }
    if (t.is_pointer() && t.get_raw_type().is_derived_from(rttr::type::get<engine::Object>())) {
        if (IsNullPointerValue(value)) return {};
        rttr::instance inst(value);
        auto* o = inst.try_convert<engine::Object>();
        return o ? o->ToString() : std::string();
    }
    if (std::string text = EngineValueText(value); !text.empty()) return text;
    if (t.is_enumeration()) {
        auto name = t.get_enumeration().value_to_name(value);
        return std::string(name.data(), name.size());
    }
    bool ok = false;
    std::string s = value.to_string(&ok);
    if (ok) return s;
    return engine::reflect::FullTypeName(t);
}

}  // namespace Tessor
