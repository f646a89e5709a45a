/*
 * Collects fields along a chain of base classes, compares two objects field by field, and stores
 * loosely typed values into fields. SetFieldValue picks a converter by the field's type name; the
 * converters accept text, booleans and numbers and throw on anything else. Wrap then shapes the
 * converted number or boolean for optional fields before the store.
 */
#include "TessorCode/Reflection/RefTools.h"

#include <cmath>
#include <optional>

#include "Engine/Core/NumberParse.h"
#include "Engine/Reflect/TypeNames.h"
#include "TessorCode/Data/DataErrors.h"
#include "TessorCode/Data/ParseOrThrow.h"
#include "TessorCode/Data/RefLineToObjectTool.h"

namespace Tessor {
namespace {

std::string TextOf(const rttr::variant& v) { return RefLineToObjectTool::TextOf(v); }

bool IsText(const rttr::variant& v) { return v.get_type() == rttr::type::get<std::string>(); }

std::string CastMessage(const rttr::variant& v, const char* to) {
    return "Invalid cast from '" + engine::reflect::ShortTypeName(v.get_type()) + "' to '" + to + "'.";
}

double ToDouble(const rttr::variant& v) {
    if (IsText(v)) return ParseOrThrow<double>(v.get_value<std::string>());
    if (v.get_type() == rttr::type::get<bool>()) return v.get_value<bool>() ? 1.0 : 0.0;
    bool ok = false;
    double d = v.to_double(&ok);
    // Both tests are needed: the conversion must succeed and the source must itself be a number,
    // so a class that merely has a conversion to double is refused.
    if (!ok || !v.get_type().is_arithmetic()) throw InvalidCastException(CastMessage(v, "Double"));
    return d;
}

// Text is parsed straight as an integer and skips the rounding below. For numbers, 2.5 gives 2 and
// 3.5 gives 4.
int32_t ToInt32(const rttr::variant& v) {
    if (IsText(v)) return ParseOrThrow<int32_t>(v.get_value<std::string>());
    // Numbers round half to even, as the class library converts them; NaN and
    // values beyond the range are an overflow (never converted).
    const double d = std::nearbyint(ToDouble(v));
    // Written as a negated range test because NaN fails every comparison and so lands here too.
    // The test follows the rounding: 2147483647.4 is accepted, 2147483647.5 is not.
    if (!(d >= -2147483648.0 && d <= 2147483647.0))
        throw OverflowException("Value was either too large or too small for an Int32.");
    return static_cast<int32_t>(d);
}

bool ToBoolean(const rttr::variant& v) {
    if (IsText(v)) {
        bool b = false;
        if (!engine::text::TryParse(v.get_value<std::string>(), b))
            throw FormatException("String '" + v.get_value<std::string>() +
                                  "' was not recognized as a valid Boolean.");
        return b;
    }
    // Any non-zero number is true, so 0.4 is true as well.
    return ToDouble(v) != 0.0;
}

// The value for a field of `fieldType`: an optional field takes an optional.
template <typename V>
rttr::variant Wrap(const rttr::type& fieldType, V v) {
    if (fieldType == rttr::type::get<std::optional<V>>()) return std::optional<V>(v);
    return v;
}

}  // namespace

std::vector<RefTools::FieldInfo> RefTools::FieldParentAry(const rttr::type& t, const rttr::type& stop) {
    const auto filter = engine::reflect::MemberFilter::AllFields();
    std::vector<FieldInfo> out = engine::reflect::GetMembers(t, filter);
    rttr::type cur = t;
    for (;;) {
        const auto bases = engine::reflect::BaseChain(cur);
        // The stop type is compared with the first base at each step, before its fields are added;
        // reaching a class without bases ends the walk too.
        if (bases.empty() || bases.front() == stop) break;
        cur = bases.front();
        for (auto& f : engine::reflect::GetMembers(cur, filter)) out.push_back(std::move(f));
    }
    return out;
}

bool RefTools::FieldsEqual(const rttr::type& t, rttr::instance a, rttr::instance b) {
    // Types without public fields fall back to the default member set, so they are not reported
    // equal merely for having nothing to compare.
    const bool top = engine::reflect::GetPublicFields(t).size() > 0;
    for (const auto& f : top ? engine::reflect::GetPublicFields(t) : engine::reflect::GetMembers(t)) {
        rttr::variant va = engine::reflect::GetMemberValue(f, a), vb = engine::reflect::GetMemberValue(f, b);
        if (va == vb) continue;
        // Records without a comparison of their own (vectors, colours) compare field by field.
        const rttr::type vt = f.valueType;
        // Values of different types are unequal at once; the steps below may assume one common
        // type.
        if (va.get_type() != vb.get_type()) return false;
        if (vt.is_class() && !engine::reflect::GetMembers(vt).empty()) {
            if (FieldsEqual(vt, va, vb)) continue;
            return false;
        }
        // Optional values and other types without a comparison: by their text.
        bool okA = false, okB = false;
        const std::string ta = va.to_string(&okA), tb = vb.to_string(&okB);
        // Text decides only if both conversions succeed; otherwise the fields count as different.
        if (okA && okB && ta == tb) continue;
        return false;
    }
    return true;
}

void RefTools::SetFieldValue(const FieldInfo& field, rttr::instance t, const rttr::variant& objVal) {
    const rttr::type fieldType = field.valueType;
    std::string name = engine::reflect::ShortTypeName(fieldType);
    const auto args = engine::reflect::GenericArguments(fieldType);
    // For an optional field the name comes from its argument, so an optional int32_t is handled as
    // "Int32" and Wrap puts the optional back around the number.
    if (!args.empty()) name = engine::reflect::ShortTypeName(args.front());
    rttr::variant value;
    if (name == "Int32") {
        value = Wrap(fieldType, ToInt32(objVal));
    } else if (name == "Single" || name == "Float") {
        value = Wrap(fieldType, static_cast<float>(ToDouble(objVal)));
    } else if (name == "Double") {
        value = Wrap(fieldType, ToDouble(objVal));
    } else if (name == "Boolean") {
        value = Wrap(fieldType, ToBoolean(objVal));
    } else if (name == "DBNull") {
        // Leaves before the store below, so the field keeps its present value.
        return;
    } else if (name == "String") {
        value = TextOf(objVal);
    } else {
        throw ArgumentException("不存在的常用类型" + engine::reflect::ShortTypeName(fieldType));
    }
    if (!engine::reflect::SetMemberValue(field, t, value))
        throw ArgumentException("The value cannot be stored in the field " + field.name + ".");
}

}  // namespace Tessor
