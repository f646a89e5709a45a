#include "TessorCodeTool/Database/CfgMa.h"

#include <utf8.h>
#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "Engine/Assets/TextAsset.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/NumberParse.h"
#include "Engine/Core/TextSplit.h"
#include "Engine/Reflect/TypeHooks.h"
#include "Engine/Reflect/TypeNames.h"
#include "TessorCode/Core/TypeName.h"
#include "TessorCode/Data/DataErrors.h"
#include "TessorCode/Resources/ResourcesMa.h"
#include "TessorCodeTool/Database/TableColumnTypes.h"
#include "TessorCodeTool/Database/TableSchema.h"

namespace Database {
namespace {

using engine::reflect::MemberInfo;

// Converter for one cell type: the parse, and the value when it does not parse.
template <typename V>
V Convert(std::string_view cell) {
    V v{};
    ConvertCell(cell, v);
    return v;
}

// The lambdas capture nothing, so they convert to the plain function pointers in Converter. The
// casts do not check the field: it must be a V for set and an Array<V> for setArray, which is why
// callers first match the field's type against type or arrayType.
template <typename V>
CfgMa::Converter MakeConverter() {
    CfgMa::Converter c;
    c.type = rttr::type::get<V>();
    c.arrayType = rttr::type::get<engine::Array<V>>();
    c.set = [](void* field, std::string_view cell) { *static_cast<V*>(field) = Convert<V>(cell); };
    c.setArray = [](void* field, const std::string_view* cells, size_t n) {
        auto& a = *static_cast<engine::Array<V>*>(field);
        // Drops the old content, so the array ends up with exactly one element per cell passed,
        // empty cells included.
        a.assign(n, V{});
        for (size_t i = 0; i < n; ++i) a[i] = Convert<V>(cells[i]);
    };
    c.toVariant = [](std::string_view cell) { return rttr::variant(Convert<V>(cell)); };
    return c;
}

// Text has no parse and no fallback: an empty cell gives an empty string. The cell is copied
// because it is only a view into the table text, which the record may outlive.
CfgMa::Converter StringConverter() {
    CfgMa::Converter c;
    c.type = rttr::type::get<std::string>();
    c.arrayType = rttr::type::get<engine::Array<std::string>>();
    c.set = [](void* field, std::string_view cell) { static_cast<std::string*>(field)->assign(cell); };
    c.setArray = [](void* field, const std::string_view* cells, size_t n) {
        auto& a = *static_cast<engine::Array<std::string>*>(field);
        a.assign(cells, cells + n);
    };
    c.toVariant = [](std::string_view cell) { return rttr::variant(std::string(cell)); };
    return c;
}

// The twelve converters, in their order, then the string "converter" (the text itself).
const std::vector<CfgMa::Converter>& TypeDic() {
    // Built once and never changed, so the pointers that FindConverter and ForArray return into it
    // stay valid while records are parsed.
    static const std::vector<CfgMa::Converter> dic = {
        MakeConverter<bool>(),     MakeConverter<uint8_t>(),
        MakeConverter<char16_t>(), MakeConverter<engine::Decimal>(),
        MakeConverter<double>(),   MakeConverter<float>(),
        MakeConverter<int32_t>(),  MakeConverter<int64_t>(),
        MakeConverter<int8_t>(),   MakeConverter<int16_t>(),
        MakeConverter<uint32_t>(), MakeConverter<uint16_t>(),
        StringConverter(),
    };
    return dic;
}

// Null means the field is not an array of a known element type; ReadHeader then tries
// FindConverter.
const CfgMa::Converter* ForArray(const rttr::type& t) {
    for (const auto& c : TypeDic())
        if (c.arrayType == t) return &c;
    return nullptr;
}

// Changes ASCII letters only; the bytes of multi-byte UTF-8 characters pass through untouched.
std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool IsUtf8(std::string_view s) { return utf8::is_valid(s.begin(), s.end()); }

// True when every byte of `s` is ASCII, checked eight bytes at a time.
bool IsAsciiInCfgMa(std::string_view s) {
    size_t i = 0;
    uint64_t high = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        high |= word;
    }
    for (; i < s.size(); ++i) high |= static_cast<unsigned char>(s[i]);
    return (high & 0x8080808080808080ull) == 0;
}

// The cells of a line (no quoting), scanned by hand: cells are short, so a
// search call per cell costs more than the scan.
void SplitCells(std::string_view line, std::vector<std::string_view>& cells) {
    cells.clear();
    const char* const data = line.data();
    const size_t n = line.size();
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        if (data[i] != ',') continue;
        cells.emplace_back(data + start, i - start);
        start = i + 1;
    }
    cells.emplace_back(data + start, n - start);
}

// One column resolved once per parse: where its field lies in a record and how
// its text becomes the value.
struct Column {
    explicit Column(CfgMa::ColumnInfo i) : info(std::move(i)) {}
    CfgMa::ColumnInfo info;
    bool isArray = false;
    const CfgMa::Converter* converter = nullptr;  // element converter for arrays
    std::ptrdiff_t offset = -1;                   // from the record's start; -1: through reflection
    std::vector<size_t> arrayColumns;             // arrays: every column of the same name, in order
    bool firstOfName = true;                      // arrays: builds the value (later ones give the same)
    bool directInt32 = false;                     // an Int32 field at `offset`
};

// Yields the start of the whole derived object, wherever BaseOrm sits inside it. Offsets are
// measured from this point and applied to it, so both sides must use this function.
void* RecordStart(BaseOrm* r) { return dynamic_cast<void*>(r); }

// Measures the field on a live prototype: a field at address 1040 in a record starting at 1000
// gives 40. The result holds for each record from the same factory, as they share one type.
// Without a hook or an address it is -1.
std::ptrdiff_t OffsetOf(const MemberInfo& m, BaseOrm* prototype) {
    const auto* hooks = engine::reflect::FindHooks(m.declaringType);
    if (!hooks) return -1;
    auto it = hooks->fieldAddress.find(m.name);
    if (it == hooks->fieldAddress.end()) return -1;
    rttr::instance inst(*prototype);
    void* addr = it->second(inst);
    if (!addr) return -1;
    return static_cast<char*>(addr) - static_cast<char*>(RecordStart(prototype));
}

// `base` is RecordStart(record), found once per record.
void Store(const Column& c, BaseOrm* record, char* base, std::string_view cell) {
    if (c.offset >= 0 && c.converter) {
        c.converter->set(base + c.offset, cell);
        return;
    }
    rttr::variant v = c.converter ? c.converter->toVariant(cell) : rttr::variant(std::string(cell));
    rttr::instance inst(*record);
    if (!engine::reflect::SetMemberValue(c.info.mFieldInfo, inst, v))
        throw Tessor::ArgumentException("Object of type 'System.String' cannot be converted to type '" +
                                        engine::reflect::FullTypeName(c.info.mFieldInfo.valueType) + "'.");
}

void StoreArray(const Column& c, char* base, const std::vector<std::string_view>& cells) {
    std::vector<std::string_view> parts;
    parts.reserve(c.arrayColumns.size());
    // Columns past the line's end read as empty cells (the converters' fallback).
    for (size_t col : c.arrayColumns) parts.push_back(col < cells.size() ? cells[col] : std::string_view());
    if (c.offset >= 0 && c.converter) {
        c.converter->setArray(base + c.offset, parts.data(), parts.size());
        return;
    }
    throw Tessor::ArgumentException("Object of type 'System.String[]' cannot be converted to type '" +
                                    engine::reflect::FullTypeName(c.info.mFieldInfo.valueType) + "'.");
}

// The log messages' placeholders {0}, {1}, ... replaced in one pass, left to
// right: an argument's text is never searched again (a key cell "{2}" stays as it is).
std::string Fmt(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            size_t close = text.find('}', i + 1);
            size_t index = 0;
            bool digits = close != std::string_view::npos && close > i + 1 && close - i <= 4;
            for (size_t k = i + 1; digits && k < close; ++k) {
                if (text[k] < '0' || text[k] > '9') digits = false;
                index = index * 10 + static_cast<size_t>(text[k] - '0');
            }
            if (digits && index < args.size()) {
                out += args[index];
                i = close;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// The header of either layout into per-column entries; false (after its
// message) when the parse must stop.
bool ReadHeader(CfgMa::ExcelReadMode layout, const std::string& fileName, std::string_view header,
                const CfgMa::RecordFactory& factory, std::vector<std::optional<Column>>& columns) {
    std::vector<std::string_view> cells;
    SplitCells(header, cells);
    columns.assign(cells.size(), std::nullopt);
    const auto fields = engine::reflect::GetPublicFields(factory.type);
    auto prototype = factory.make();
    auto resolve = [&](const MemberInfo& m, const std::string& name, int32_t arrayIndex) {
        Column c(CfgMa::ColumnInfo{name, m, arrayIndex});
        if (const auto* a = ForArray(m.valueType)) {
            c.isArray = true;
            c.converter = a;
        } else {
            c.converter = CfgMa::FindConverter(m.valueType);
        }
        c.offset = OffsetOf(m, prototype.get());
        c.directInt32 =
            !c.isArray && c.offset >= 0 && c.converter && c.converter->type == rttr::type::get<int32_t>();
        return c;
    };
    if (layout == CfgMa::ExcelReadMode::OneRow) {
        std::vector<std::string> upper;
        for (auto c : cells) upper.push_back(Upper(c));
        for (const MemberInfo& m : fields) {
            const std::string name = Upper(m.name);
            bool found = false;
            for (size_t col = 0; col < upper.size(); ++col) {
                if (upper[col] != name) continue;
                found = true;
                columns[col] = resolve(m, name, 0);
                if (!columns[col]->isArray) break;
            }
            if (!found) {
                engine::Log::Info(Fmt("资源文件 <{0}> 不存在ORM类 <{1}> 所需的 <{2}> 字段",
                                      {fileName, engine::reflect::ShortTypeName(factory.type), name}));
                return false;
            }
        }
        // Array elements are numbered in column order.
        std::unordered_map<std::string, int32_t> next;
        for (auto& c : columns)
            if (c && c->isArray) c->info.mArrayIndex = next[c->info.mColumnName]++;
    } else {
        for (size_t col = 0; col < cells.size(); ++col) {
            std::string_view cell = cells[col];
            std::string name(cell.substr(0, cell.find(':')));
            const MemberInfo* m = nullptr;
            for (const auto& f : fields)
                if (f.name == name) {
                    m = &f;
                    break;
                }
            if (!m) throw Tessor::KeyNotFoundException(name);
            columns[col] = resolve(*m, name, 0);
        }
    }
    // The columns of each array field, in order, listed once on the first of them
    // (the later ones of the same name give the same value and are skipped).
    std::unordered_map<std::string, size_t> firstOfName;
    for (size_t col = 0; col < columns.size(); ++col) {
        if (!columns[col] || !columns[col]->isArray) continue;
        auto [it, added] = firstOfName.try_emplace(columns[col]->info.mColumnName, col);
        columns[col]->firstOfName = added;
        columns[it->second]->arrayColumns.push_back(col);
    }
    return true;
}

}  // namespace

// Compares exact types. Text fields find the string entry; array types are matched by ForArray
// instead. On null, Store offers the raw text to reflection.
const CfgMa::Converter* CfgMa::FindConverter(const rttr::type& t) {
    for (const auto& c : TypeDic())
        if (c.type == t) return &c;
    return nullptr;
}

void CfgMa::LoadResourceAny(const std::string& name, const RecordFactory& factory, Sink& sink) {
    if (isReadExcel) {
        if (!excelTool) {
            engine::Log::Error("CfgMa.excelTool is not set: cannot read " + name);
            return;
        }
        const std::string path = Fmt(excelPath, {name});
        excelTool->ParseExcel(engine::Application::dataPath() + path, factory.type, *sink.excel);
        return;
    }
    const std::string path = readTxtPath + name + (isReadByte ? ".bytes" : ".csv");
    auto* asset = Tessor::ResourcesMa::Load<engine::TextAsset>(path);
    if (!asset) {
        engine::Log::Info("Not Find TextAsset Resource: " + name);
        return;
    }
    if (isReadByte) {
        ParseBinaryAny(asset->name(), asset->bytes(), factory, sink);
    } else {
        const std::string text = asset->text();
        ParseText(mode, asset->name(), text, factory, sink);
    }
}

void CfgMa::ParseText(ExcelReadMode layout, const std::string& fileName, std::string_view content,
                      const RecordFactory& factory, Sink& sink) {
    // Non-empty lines count; the byte-order mark is not part of the text.
    std::vector<std::string_view> lines;
    engine::text::ForEachLine(content, [&](std::string_view line) {
        if (!line.empty()) lines.push_back(line);
    });
    if (fieldRow < 0 || static_cast<size_t>(fieldRow) >= lines.size()) {
        engine::Log::Error("Table <" + fileName + "> has no header line " + std::to_string(fieldRow));
        return;
    }
    std::vector<std::optional<Column>> columns;
    if (!ReadHeader(layout, fileName, lines[static_cast<size_t>(fieldRow)], factory, columns)) return;
    sink.begin();
    std::vector<std::string_view> cells;
    for (size_t index = 0; index < lines.size(); ++index) {
        const auto i = static_cast<int32_t>(index);
        if (std::find(ignoreRow.begin(), ignoreRow.end(), i) != ignoreRow.end()) continue;
        // Most lines are ASCII; only others need the full check.
        if (!IsAsciiInCfgMa(lines[index]) && !IsUtf8(lines[index])) {
            engine::Log::Error("Table <" + fileName + "> line " + std::to_string(i) +
                               ": the text is not UTF-8; line skipped");
            continue;
        }
        SplitCells(lines[index], cells);
        auto record = factory.make();
        char* const base = static_cast<char*>(RecordStart(record.get()));
        int32_t key = -1;
        bool drop = false;
        for (size_t col = 0; col < cells.size() && !drop; ++col) {
            if (col >= columns.size() || !columns[col] || columns[col]->info.mArrayIndex >= 1) continue;
            const Column& c = *columns[col];
            if (c.isArray) {
                if (c.firstOfName) StoreArray(c, base, cells);
                continue;
            }
            if (col != 0) {
                Store(c, record.get(), base, cells[col]);
                continue;
            }
            // The key: parsed once, also for an Int32 field it fills.
            const bool isKey = engine::text::TryParse(cells[0], key);
            if (isKey && c.directInt32)
                std::memcpy(base + c.offset, &key, sizeof key);
            else
                Store(c, record.get(), base, cells[0]);
            if (!isKey) {
                key = -1;
                if (i > 2) {
                    drop = true;
                } else {
                    engine::Log::Info(Fmt("{0}表的主键配置有错，应该为int型 行{1} 内容{2}",
                                          {fileName, std::to_string(i), std::string(cells[col])}));
                }
            }
        }
        if (drop) continue;
        if (sink.replace(key, std::move(record)))
            engine::Log::Warning(
                Fmt("资源文件 <{0}> 的Key <{1}> 重复，系统自动进行覆盖", {fileName, std::to_string(key)}));
    }
    sink.commit();
}

namespace {

// The default value of the field types that have one here (numbers, text,
// arrays of them); invalid for others, which keep their value.
rttr::variant DefaultOf(const rttr::type& t) {
    // Each literal has the field's exact type, so the variant needs no conversion when it is set.
    if (t == rttr::type::get<uint8_t>()) return uint8_t{0};
    if (t == rttr::type::get<int8_t>()) return int8_t{0};
    if (t == rttr::type::get<uint16_t>()) return uint16_t{0};
    if (t == rttr::type::get<uint32_t>()) return uint32_t{0};
    if (t == rttr::type::get<uint64_t>()) return uint64_t{0};
    if (t == rttr::type::get<char16_t>()) return char16_t{0};
    return {};
}

// One field of a table without a schema read in reflection mode, by the short
// name of its type.
void ReadField(engine::BinaryReader& br, const MemberInfo& m, BaseOrm* record) {
    const TableColumnType* t = FindTableColumnType(engine::reflect::ShortTypeName(m.valueType));
    rttr::variant v;
    if (t && t->readWithoutSchema) {
        v = t->read(br);
    } else {
        // Nothing is read; the field takes its type's default value.
        v = DefaultOf(m.valueType);
        if (!v.is_valid()) return;
    }
    rttr::instance inst(*record);
    engine::reflect::SetMemberValue(m, inst, v);
}

// A column of a compiled table's schema and the field it fills.
struct SchemaColumnInCfgMa {
    TableSchemaColumn column;
    std::optional<MemberInfo> field;
    std::ptrdiff_t offset = -1;  // arrays: where the field lies in a record
};

// The schema of a compiled table mapped onto the record's fields by name (exact,
// else ignoring case); false after one error naming the file and the column
// when it does not fit.
bool ReadSchemaInCfgMa(engine::BinaryReader& br, const std::string& fileName,
                       const CfgMa::RecordFactory& factory, std::vector<SchemaColumnInCfgMa>& out) {
    const std::string record = engine::reflect::ShortTypeName(factory.type);
    for (int i = 0; i < 4; ++i) br.ReadByte();
    const int32_t version = br.ReadInt32();
    if (version != kTableSchemaVersion) {
        engine::Log::Error("Table <" + fileName + "> has schema version " + std::to_string(version) +
                           "; this build reads version " + std::to_string(kTableSchemaVersion));
        return false;
    }
    const auto fields = engine::reflect::GetPublicFields(factory.type);
    auto prototype = factory.make();
    const int32_t count = br.Read7BitEncodedInt();
    for (int32_t i = 0; i < count; ++i) {
        SchemaColumnInCfgMa c;
        c.column.name = br.ReadString();
        const std::string typeName = br.ReadString();
        c.column.isArray = br.ReadBoolean();
        c.column.type = FindTableColumnType(typeName);
        const std::string shown = typeName + (c.column.isArray ? "[]" : "");
        if (!c.column.type) {
            engine::Log::Error("Table <" + fileName + "> column <" + c.column.name + ">: unknown type " +
                               shown);
            return false;
        }
        const MemberInfo* m = nullptr;
        for (size_t k = 0; !m && k < fields.size(); ++k)
            if (fields[k].name == c.column.name) m = &fields[k];
        for (size_t k = 0; !m && k < fields.size(); ++k)
            if (engine::text::EqualsNoCase(fields[k].name, c.column.name)) m = &fields[k];
        if (!m) {
            engine::Log::Error("Table <" + fileName + "> column <" + c.column.name + "> is not a field of " +
                               record + "; the table is not loaded");
            return false;
        }
        if (i == 0 && (c.column.isArray || std::string_view(c.column.type->name) != "Int32")) {
            engine::Log::Error("Table <" + fileName + "> column <" + c.column.name + "> is " + shown +
                               ": the first column is the key and must be Int32; the table is not loaded");
            return false;
        }
        const rttr::type want = c.column.isArray ? c.column.type->arrayType : c.column.type->type;
        if (m->valueType != want) {
            engine::Log::Error("Table <" + fileName + "> column <" + c.column.name + "> is " + shown +
                               " but " + record + "." + m->name + " is " +
                               engine::reflect::ShortTypeName(m->valueType) + "; the table is not loaded");
            return false;
        }
        c.field = *m;
        if (c.column.isArray && (c.offset = OffsetOf(*m, prototype.get())) < 0) {
            engine::Log::Error("Table <" + fileName + "> column <" + c.column.name + ">: " + record + "." +
                               m->name + " cannot be filled; the table is not loaded");
            return false;
        }
        out.push_back(std::move(c));
    }
    if (out.empty()) {
        engine::Log::Error("Table <" + fileName + "> has no columns; the table is not loaded");
        return false;
    }
    return true;
}

// Runs one binary table's reading: a table cut short or corrupt is one error
// line and leaves the dictionary as it was; `read` returns false to load nothing.
template <typename SinkT, typename Read>
void CfgMaReadBinaryGuarded(const std::string& fileName, SinkT& sink, Read&& read) {
    try {
        if (!read()) return;
    } catch (const engine::EndOfStreamException& e) {
        engine::Log::Error(std::string("Table <") + fileName + "> is cut short: " + e.what());
        return;
    } catch (const engine::InvalidDataException& e) {
        engine::Log::Error(std::string("Table <") + fileName + "> is corrupt: " + e.what());
        return;
    }
    sink.commit();
}

// Stores a record under its key unless the key is taken (then one error line).
template <typename SinkT, typename Record>
void CfgMaAddBinaryRecord(const std::string& fileName, SinkT& sink, int32_t key, Record&& record) {
    if (sink.addFirst(key, std::forward<Record>(record)))
        engine::Log::Error(fileName + "重复包含Id: " + std::to_string(key));
}

}  // namespace

void CfgMa::ParseBinaryAny(const std::string& fileName, std::span<const uint8_t> data,
                           const RecordFactory& factory, Sink& sink) {
    if (HasTableSchema(data)) {
        ParseSchemaTable(fileName, data, factory, sink);
        return;
    }
    ParseHeaderless(fileName, data, factory, sink);
}

void CfgMa::ParseSchemaTable(const std::string& fileName, std::span<const uint8_t> data,
                             const RecordFactory& factory, Sink& sink) {
    engine::BinaryReader br(data, fileName);
    CfgMaReadBinaryGuarded(fileName, sink, [&] {
        std::vector<SchemaColumnInCfgMa> columns;
        if (!ReadSchemaInCfgMa(br, fileName, factory, columns)) return false;
        bool hasUniqueId = false;
        for (const auto& c : columns) hasUniqueId |= c.field->name == "uniqueId";
        sink.begin();
        while (!br.AtEnd()) {
            auto record = factory.make();
            rttr::instance inst(*record);
            int32_t key = 0;
            for (size_t i = 0; i < columns.size(); ++i) {
                const auto& c = columns[i];
                if (c.column.isArray) {
                    const auto n = static_cast<size_t>(br.Read7BitEncodedInt());
                    c.column.type->readArray(br, n, static_cast<char*>(RecordStart(record.get())) + c.offset);
                    continue;
                }
                rttr::variant v = c.column.type->read(br);
                if (i == 0) key = v.get_value<int32_t>();
                engine::reflect::SetMemberValue(*c.field, inst, v);
            }
            if (!hasUniqueId) record->uniqueId = key;
            CfgMaAddBinaryRecord(fileName, sink, key, std::move(record));
        }
        return true;
    });
}

void CfgMa::ParseHeaderless(const std::string& fileName, std::span<const uint8_t> data,
                            const RecordFactory& factory, Sink& sink) {
    sink.begin();
    engine::BinaryReader br(data, fileName);
    const auto fields = engine::reflect::GetMembers(factory.type, engine::reflect::MemberFilter::AllFields());
    std::optional<MemberInfo> idField;
    if (!isReadByteRef) {
        for (const auto& f : engine::reflect::GetPublicFields(factory.type))
            if (f.name == "id" && f.valueType == rttr::type::get<int32_t>()) {
                idField = f;
                break;
            }
    }
    CfgMaReadBinaryGuarded(fileName, sink, [&] {
        while (!br.AtEnd()) {
            auto record = factory.make();
            if (!isReadByteRef) {
                record->LoadBinary(br);
                if (!idField)
                    throw Tessor::ArgumentException(engine::reflect::ShortTypeName(factory.type) +
                                                    " has no public Int32 field id");
                rttr::instance inst(*record);
                record->uniqueId = engine::reflect::GetMemberValue(*idField, inst).get_value<int32_t>();
            } else {
                for (const auto& f : fields) ReadField(br, f, record.get());
            }
            const int32_t key = record->uniqueId;
            CfgMaAddBinaryRecord(fileName, sink, key, std::move(record));
        }
        return true;
    });
}

}  // namespace Database
