#pragma once
// The schema header of a compiled table: the columns' names and types, so the
// loader maps the values by name and refuses a table whose columns do not fit
// the record class.
//
//   4 bytes  "\0TBL"
//   Int32    schema version (kTableSchemaVersion)
//   7-bit    column count, then per column:
//            String name, String type name ("Int32", ...), Boolean array
//   records back to back: per column its value; an array as a 7-bit count
//   and that many values. The first column is the key (Int32).
//
// A table without the header is the older headerless form (records back to
// back, read by the record or in reflection order).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Engine/Core/BinaryWriter.h"
#include "TessorCodeTool/Database/TableColumnTypes.h"

namespace Database {

inline constexpr uint8_t kTableSchemaMagic[4] = {0, 'T', 'B', 'L'};
inline constexpr int32_t kTableSchemaVersion = 1;

struct TableSchemaColumn {
    std::string name;
    const TableColumnType* type = nullptr;
    bool isArray = false;
};

inline bool HasTableSchema(std::span<const uint8_t> data) {
    return data.size() >= 4 && data[0] == kTableSchemaMagic[0] && data[1] == kTableSchemaMagic[1] &&
           data[2] == kTableSchemaMagic[2] && data[3] == kTableSchemaMagic[3];
}

inline void WriteTableSchema(engine::BinaryWriter& w, const std::vector<TableSchemaColumn>& columns) {
    for (uint8_t b : kTableSchemaMagic) w.WriteByte(b);
    w.WriteInt32(kTableSchemaVersion);
    w.Write7BitEncodedInt(static_cast<uint32_t>(columns.size()));
    for (const auto& c : columns) {
        w.WriteString(c.name);
        w.WriteString(c.type->name);
        w.WriteBoolean(c.isArray);
    }
}

}  // namespace Database
