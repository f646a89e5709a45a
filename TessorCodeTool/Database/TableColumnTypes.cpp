/*
 * Builds the single list that ties a C++ value type to its two names, its rttr types and the
 * functions that encode and read it. A macro pairs a type with one writer call and one reader
 * call, MakeColumnType wraps that pair in plain function pointers, and the finders search the
 * finished list. The list is built on the first call and stays unchanged afterwards, so a pointer
 * from a finder remains valid until static destruction.
 */
#include "TessorCodeTool/Database/TableColumnTypes.h"

#include <string>

#include "Engine/Reflect/Array.h"

namespace Database {
namespace {

// How one value type goes to and from the binary form.
template <typename V>
struct ColumnBinary;
// One suffix is pasted onto both Write and Read, which keeps the two directions of a type on the
// same encoding.
#define TANK_TABLE_COLUMN_BINARY(V, Suffix)                                            \
    template <>                                                                        \
    struct ColumnBinary<V> {                                                           \
        static void Write(engine::BinaryWriter& w, const V& v) { w.Write##Suffix(v); } \
        static V Read(engine::BinaryReader& r) { return r.Read##Suffix(); }            \
    };
TANK_TABLE_COLUMN_BINARY(bool, Boolean)
TANK_TABLE_COLUMN_BINARY(uint8_t, Byte)
TANK_TABLE_COLUMN_BINARY(int8_t, SByte)
TANK_TABLE_COLUMN_BINARY(int16_t, Int16)
TANK_TABLE_COLUMN_BINARY(uint16_t, UInt16)
TANK_TABLE_COLUMN_BINARY(int32_t, Int32)
TANK_TABLE_COLUMN_BINARY(uint32_t, UInt32)
TANK_TABLE_COLUMN_BINARY(int64_t, Int64)
TANK_TABLE_COLUMN_BINARY(float, Single)
TANK_TABLE_COLUMN_BINARY(double, Double)
TANK_TABLE_COLUMN_BINARY(engine::Decimal, Decimal)
TANK_TABLE_COLUMN_BINARY(std::string, String)
#undef TANK_TABLE_COLUMN_BINARY
// A character as its 16-bit unit.
template <>
struct ColumnBinary<char16_t> {
    static void Write(engine::BinaryWriter& w, char16_t v) { w.WriteUInt16(static_cast<uint16_t>(v)); }
    static char16_t Read(engine::BinaryReader& r) { return static_cast<char16_t>(r.ReadUInt16()); }
};

template <typename V>
TableColumnType MakeColumnType(const char* name, const char* alias, bool readWithoutSchema) {
    TableColumnType t;
    t.name = name;
    t.alias = alias;
    t.type = rttr::type::get<V>();
    t.arrayType = rttr::type::get<engine::Array<V>>();
    t.readWithoutSchema = readWithoutSchema;
    // Writes even when the cell does not parse: "abc" in an Int32 column puts 0 in the stream and
    // returns false, so the columns after it keep their place. The lambda captures nothing, which
    // lets it convert to a function pointer.
    t.encode = [](engine::BinaryWriter& w, std::string_view cell) {
        V v{};
        const bool ok = ConvertCell(cell, v);
        ColumnBinary<V>::Write(w, v);
        return ok;
    };
    t.read = [](engine::BinaryReader& r) { return rttr::variant(ColumnBinary<V>::Read(r)); };
    // `field` must point to an engine::Array of exactly V, since the cast is unchecked. Earlier
    // elements are dropped, so a count of 0 leaves the array empty.
    t.readArray = [](engine::BinaryReader& r, size_t n, void* field) {
        auto& a = *static_cast<engine::Array<V>*>(field);
        a.clear();
        for (size_t i = 0; i < n; ++i) a.push_back(ColumnBinary<V>::Read(r));
    };
    return t;
}

}  // namespace

const std::vector<TableColumnType>& TableColumnTypes() {
    static const std::vector<TableColumnType> types = {
        MakeColumnType<int32_t>("Int32", "int", true),
        MakeColumnType<int16_t>("Int16", "short", true),
        MakeColumnType<int64_t>("Int64", "long", true),
        MakeColumnType<bool>("Boolean", "bool", true),
        MakeColumnType<float>("Single", "float", true),
        MakeColumnType<double>("Double", "double", true),
        MakeColumnType<engine::Decimal>("Decimal", "decimal", true),
        MakeColumnType<uint8_t>("Byte", "byte", false),
        MakeColumnType<int8_t>("SByte", "sbyte", false),
        MakeColumnType<uint16_t>("UInt16", "ushort", false),
        MakeColumnType<uint32_t>("UInt32", "uint", false),
        MakeColumnType<char16_t>("Char", "char", false),
        MakeColumnType<std::string>("String", "string", true),
    };
    return types;
}

// The match is exact and case-sensitive: "Int32" and "int" give the same entry, "INT" gives null.
const TableColumnType* FindTableColumnType(std::string_view name) {
    for (const auto& t : TableColumnTypes())
        if (name == t.name || name == t.alias) return &t;
    return nullptr;
}

const TableColumnType* FindTableColumnType(const rttr::type& valueType) {
    for (const auto& t : TableColumnTypes())
        if (t.type == valueType) return &t;
    return nullptr;
}

// An engine::Array<int32_t> field finds the Int32 entry, whose readArray expects that very array
// type.
const TableColumnType* FindTableArrayColumnType(const rttr::type& arrayType) {
    for (const auto& t : TableColumnTypes())
        if (t.arrayType == arrayType) return &t;
    return nullptr;
}

}  // namespace Database
