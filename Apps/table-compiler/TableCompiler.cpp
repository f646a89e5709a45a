/*
 * Compiles a comma-separated table in one pass over its text. Compile numbers the lines, turns the
 * header or the given types into one Kind per column, and has Encode write each data line cell by
 * cell into a record of its own. Problems are collected, not thrown: one in the header ends the
 * work, while one in a data line lets the rest be checked. Records wait in a map by id and are
 * joined at the end, so a result can hold bytes and problems together, and the caller decides
 * whether to use the bytes.
 */
#include "TableCompiler.h"

#include <utf8.h>
#include <map>
#include <optional>

#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/NumberParse.h"
#include "Engine/Core/TextSplit.h"

namespace tablec {
namespace {

enum class Kind { Int32, Int16, Int64, Boolean, Single, Double, Decimal, String };

// The match is exact, case and blanks included: "INT" or " int" gives no kind.
std::optional<Kind> KindOf(const std::string& name) {
    static const std::map<std::string, Kind> names = {
        {"int", Kind::Int32},       {"Int32", Kind::Int32},     {"short", Kind::Int16},
        {"Int16", Kind::Int16},     {"long", Kind::Int64},      {"Int64", Kind::Int64},
        {"bool", Kind::Boolean},    {"Boolean", Kind::Boolean}, {"float", Kind::Single},
        {"Single", Kind::Single},   {"double", Kind::Double},   {"Double", Kind::Double},
        {"decimal", Kind::Decimal}, {"Decimal", Kind::Decimal}, {"string", Kind::String},
        {"String", Kind::String},
    };
    auto it = names.find(name);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

const char* Name(Kind k) {
    switch (k) {
        case Kind::Int32:
            return "Int32";
        case Kind::Int16:
            return "Int16";
        case Kind::Int64:
            return "Int64";
        case Kind::Boolean:
            return "Boolean";
        case Kind::Single:
            return "Single";
        case Kind::Double:
            return "Double";
        case Kind::Decimal:
            return "Decimal";
        case Kind::String:
            return "String";
    }
    return "?";
}

using engine::text::Split;

bool IsUtf8(const std::string& s) { return utf8::is_valid(s.begin(), s.end()); }

// Parses `cell` as a T and writes it (or T's fallback when it does not parse).
template <typename T, typename Arg>
bool EncodeParsed(engine::BinaryWriter& w, void (engine::BinaryWriter::*write)(Arg),
                  const std::string& cell) {
    // The writer always gets a value, T{} when the cell does not parse, so the later columns keep
    // their place in the record. T is named by the caller because Arg, the writer's parameter
    // type, may differ from it.
    T v{};
    bool ok = engine::text::TryParse(cell, v);
    (w.*write)(ok ? v : T{});
    return ok;
}

// Encodes one cell as the table loader's text converter reads it (a cell that
// does not parse takes the converter's fallback, and is a problem for --check).
bool Encode(engine::BinaryWriter& w, Kind k, const std::string& cell) {
    switch (k) {
        case Kind::Int32:
            return EncodeParsed<int32_t>(w, &engine::BinaryWriter::WriteInt32, cell);
        case Kind::Int16:
            return EncodeParsed<int16_t>(w, &engine::BinaryWriter::WriteInt16, cell);
        case Kind::Int64:
            return EncodeParsed<int64_t>(w, &engine::BinaryWriter::WriteInt64, cell);
        case Kind::Boolean: {
            // As a number: not 0 is true (the words true and false are not numbers).
            uint16_t v = 0;
            bool ok = engine::text::TryParse(cell, v);
            w.WriteBoolean(ok && v != 0);
            return ok;
        }
        case Kind::Single:
            return EncodeParsed<float>(w, &engine::BinaryWriter::WriteSingle, cell);
        case Kind::Double:
            return EncodeParsed<double>(w, &engine::BinaryWriter::WriteDouble, cell);
        case Kind::Decimal:
            return EncodeParsed<engine::Decimal>(w, &engine::BinaryWriter::WriteDecimal, cell);
        case Kind::String:
            w.WriteString(cell);
            return true;
    }
    return false;
}

}  // namespace

// A column of 0 is left out: "Hero.csv:3: ..." is about the whole line, "Hero.csv:3:2: ..." about
// its second cell.
std::string Problem::ToString() const {
    std::string s = file + ":" + std::to_string(line);
    if (column > 0) s += ":" + std::to_string(column);
    return s + ": " + message;
}

Result Compile(const std::string& file, const std::string& rawText, const Options& options) {
    Result r;
    auto problem = [&](int line, int column, std::string message) {
        r.problems.push_back({file, line, column, std::move(message)});
    };
    std::string text = rawText;
    // A UTF-8 byte order mark would otherwise become part of the first header cell. A file with
    // nothing else in it then counts as having no header line.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    // Non-empty lines with their 1-based line numbers in the file.
    std::vector<std::pair<int, std::string>> lines;
    int number = 0;
    for (std::string& line : Split(text, '\n')) {
        // Counted before empty lines are dropped, so that problems name the line as an editor
        // shows it.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.emplace_back(number, std::move(line));
    }
    if (lines.empty()) {
        problem(1, 0, "no header line");
        return r;
    }
    const auto header = Split(lines[0].second, ',');
    std::vector<Kind> kinds;
    if (options.twoRow) {
        for (size_t c = 0; c < header.size(); ++c) {
            size_t colon = header[c].find(':');
            if (colon == std::string::npos) {
                problem(lines[0].first, static_cast<int>(c + 1),
                        "header cell '" + header[c] + "' has no type");
                continue;
            }
            // "id:int" has its colon at 2, so the type is "int". The first colon counts: "a:b:int"
            // asks for the type "b:int", which is unknown.
            auto k = KindOf(header[c].substr(colon + 1));
            if (!k)
                problem(lines[0].first, static_cast<int>(c + 1),
                        "unknown type '" + header[c].substr(colon + 1) + "'");
            // String only stands in for an unknown type so that the loop can report the other
            // cells too; the return after the header keeps it from being used.
            kinds.push_back(k.value_or(Kind::String));
        }
    } else {
        if (options.types.size() != header.size())
            problem(lines[0].first, 0,
                    std::to_string(header.size()) + " columns but " + std::to_string(options.types.size()) +
                        " types given");
        for (size_t c = 0; c < options.types.size(); ++c) {
            auto k = KindOf(options.types[c]);
            if (!k)
                problem(lines[0].first, static_cast<int>(c + 1), "unknown type '" + options.types[c] + "'");
            kinds.push_back(k.value_or(Kind::String));
        }
    }
    // From here on there is one known kind for each header cell, which the data lines rely on.
    if (!r.problems.empty()) return r;
    if (kinds.empty() || kinds[0] != Kind::Int32) {
        problem(lines[0].first, 1, "the first column is the id and must be int");
        return r;
    }

    // The loader keeps the last line of a key: so does the compiled table.
    std::map<int32_t, std::pair<int, std::vector<uint8_t>>> byKey;
    // The map sorts by id; this keeps the ids in the order in which they first appear, which is
    // the order of the output.
    std::vector<int32_t> order;
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto& [lineNo, line] = lines[i];
        if (!IsUtf8(line)) {
            problem(lineNo, 0, "the text is not UTF-8");
            continue;
        }
        auto cells = Split(line, ',');
        if (cells.size() != kinds.size())
            problem(lineNo, 0,
                    std::to_string(cells.size()) + " cells for " + std::to_string(kinds.size()) + " columns");
        // Makes cells and kinds equally long for the loop below: missing cells become empty texts
        // and extra ones are dropped.
        cells.resize(kinds.size());
        int32_t key = 0;
        // Without an id there is no key to store the record under, so the line is left out and its
        // other cells are not checked.
        if (!engine::text::TryParse(cells[0], key)) {
            problem(lineNo, 1, "the id '" + cells[0] + "' is not an integer");
            continue;
        }
        // The id goes in twice, first as column 0 and again after the last column. With
        // "id:int,level:short" the line "7,3" becomes Int32 7, Int16 3, Int32 7.
        engine::BinaryWriter w;
        for (size_t c = 0; c < kinds.size(); ++c)
            if (!Encode(w, kinds[c], cells[c]))
                problem(lineNo, static_cast<int>(c + 1), "'" + cells[c] + "' is not a " + Name(kinds[c]));
        w.WriteInt32(key);  // uniqueId, the last field the reader reads
        auto [it, added] = byKey.try_emplace(key);
        if (!added) {
            problem(lineNo, 1,
                    "id " + std::to_string(key) + " repeats line " + std::to_string(it->second.first) +
                        " (the later line wins)");
        } else {
            order.push_back(key);
        }
        it->second = {lineNo, w.Take()};
    }
    for (int32_t key : order) {
        const auto& bytes = byKey[key].second;
        r.bytes.insert(r.bytes.end(), bytes.begin(), bytes.end());
        ++r.records;
    }
    return r;
}

}  // namespace tablec
