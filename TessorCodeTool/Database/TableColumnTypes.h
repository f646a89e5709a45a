#pragma once
// The column types of configuration tables, in one list: how a cell's text
// becomes a value (the text loader's rule, which the table compiler encodes),
// how the value is written to and read from the binary form, and the names a
// table header or a compiled table's schema gives the type.
#include <rttr/type>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/NumberParse.h"

namespace Database {

// A cell's text as a V: true when it parses. A cell that does not parse gives
// V's fallback: 0, false for bool, the character '0' for char16_t. A bool is
// read as a number: "1" is true, "true" does not parse.
template <typename V>
bool ConvertCell(std::string_view cell, V& out) {
    if constexpr (std::is_same_v<V, bool>) {
        uint16_t n = 0;
        const bool ok = engine::text::TryParse(cell, n);
        out = ok && n != 0;
        return ok;
    } else if constexpr (std::is_same_v<V, std::string>) {
        out.assign(cell);
        return true;
    } else {
        V v{};
        const bool ok = engine::text::TryParse(cell, v);
        if constexpr (std::is_same_v<V, char16_t>)
            out = ok ? v : u'0';
        else
            out = ok ? v : V{};
        return ok;
    }
}

struct TableColumnType {
    const char* name = "";   // the class library's name, written in a compiled table's schema
    const char* alias = "";  // the C# keyword a header may give instead ("int")
    rttr::type type = rttr::type::get<void>();
    rttr::type arrayType = rttr::type::get<void>();  // engine::Array of it
    // Read by the loader's reflection mode from tables without a schema (the
    // types that form has always read; the others keep their default there).
    bool readWithoutSchema = false;
    // Writes the cell as the text loader converts it; false when it does not parse.
    bool (*encode)(engine::BinaryWriter& w, std::string_view cell) = nullptr;
    rttr::variant (*read)(engine::BinaryReader& r) = nullptr;
    // Reads `count` values into the engine::Array of this type at `field`.
    void (*readArray)(engine::BinaryReader& r, size_t count, void* field) = nullptr;
};

// Every column type, strings last.
const std::vector<TableColumnType>& TableColumnTypes();
// By name or alias ("Int32" or "int"); null when unknown.
const TableColumnType* FindTableColumnType(std::string_view name);
// By the value type of a field (a scalar, not an array); null when none.
const TableColumnType* FindTableColumnType(const rttr::type& valueType);
// By the type of an array field; null when none.
const TableColumnType* FindTableArrayColumnType(const rttr::type& arrayType);

}  // namespace Database
