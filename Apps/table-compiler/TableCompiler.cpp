/*
 * Checks a comma-separated table and encodes it as a schema followed by its records. Compile
 * splits the text into lines, merges the header's columns into schema entries, encodes each data
 * line through the types of those entries, and joins the records at the end. Header problems end
 * the run before the data; problems in a data line are reported and the next line is still
 * checked. The count in r.problems decides whether bytes come out.
 */
#include "TableCompiler.h"

#include <utf8.h>
#include <map>
#include <unordered_map>

#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/NumberParse.h"
#include "Engine/Core/TextSplit.h"
#include "TessorCodeTool/Database/TableColumnTypes.h"
#include "TessorCodeTool/Database/TableSchema.h"

namespace tablec {
namespace {

using Database::TableColumnType;
using Database::TableSchemaColumn;

// Changes only A to Z, so the bytes of UTF-8 names pass through and no locale plays a part.
std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The cells of a line, as views into it.
void SplitCellsInCompiler(std::string_view line, std::vector<std::string_view>& cells) {
    // Commas split without regard to quotes: "a,,b" gives "a", "" and "b", and a last comma adds
    // an empty cell.
    cells.clear();
    size_t start = 0;
    for (;;) {
        size_t p = line.find(',', start);
        if (p == std::string_view::npos) {
            cells.push_back(line.substr(start));
            return;
        }
        cells.push_back(line.substr(start, p - start));
        start = p + 1;
    }
}

}  // namespace

// Column 0 is left out: "t.csv:4: message" for a line, "t.csv:4:2: message" for a cell.
std::string Problem::ToString() const {
    std::string s = file + ":" + std::to_string(line);
    if (column > 0) s += ":" + std::to_string(column);
    return s + ": " + message;
}

Result Compile(const std::string& file, std::string_view text, const Options& options,
               const std::function<void(const Problem&)>& onProblem) {
    Result r;
    auto problem = [&](int line, int column, std::string message) {
        ++r.problems;
        onProblem(Problem{file, line, column, std::move(message)});
    };
    // Non-empty lines with their 1-based line numbers in the file.
    std::vector<std::pair<int, std::string_view>> lines;
    int number = 0;
    engine::text::ForEachLine(text, [&](std::string_view line) {
        // Counts blank lines too, so reported numbers fit the file.
        ++number;
        if (!line.empty()) lines.emplace_back(number, line);
    });
    if (lines.empty()) {
        problem(1, 0, "no header line");
        return r;
    }
    std::vector<std::string_view> header;
    SplitCellsInCompiler(lines[0].second, header);
    const int headerLine = lines[0].first;
    // Each column's type text and name.
    std::vector<std::string_view> typeTexts(header.size()), names(header.size());
    if (options.twoRow) {
        for (size_t c = 0; c < header.size(); ++c) {
            const size_t colon = header[c].find(':');
            // Without a colon, npos takes the whole cell as the name and the type stays empty,
            // which is accepted below only for a repeated name.
            names[c] = header[c].substr(0, colon);
            if (colon != std::string_view::npos) typeTexts[c] = header[c].substr(colon + 1);
        }
    } else {
        if (options.types.size() != header.size())
            problem(headerLine, 0,
                    std::to_string(header.size()) + " columns but " + std::to_string(options.types.size()) +
                        " types given");
        for (size_t c = 0; c < header.size(); ++c) {
            names[c] = header[c];
            if (c < options.types.size()) typeTexts[c] = options.types[c];
        }
    }
    // The schema: one entry per name (the one-row layout matches names ignoring
    // case, as its loader does); each cell's entry.
    std::vector<TableSchemaColumn> schema;
    std::vector<size_t> entryOf(header.size());
    std::unordered_map<std::string, size_t> entryByName;
    for (size_t c = 0; c < header.size(); ++c) {
        const auto col = static_cast<int>(c + 1);
        std::string_view t = typeTexts[c];
        const bool arrayType = t.size() >= 2 && t.substr(t.size() - 2) == "[]";
        if (arrayType) t.remove_suffix(2);
        const TableColumnType* type = t.empty() ? nullptr : Database::FindTableColumnType(t);
        if (!t.empty() && !type) problem(headerLine, col, "unknown type '" + std::string(typeTexts[c]) + "'");
        const std::string key = options.twoRow ? std::string(names[c]) : LowerAscii(names[c]);
        // schema.size() is the index the push_back below will fill; a known name returns its first
        // index instead. For "id:int,hp:int,name:string,hp" entryOf becomes 0, 1, 2, 1 and hp
        // turns into an array.
        auto [it, added] = entryByName.try_emplace(key, schema.size());
        entryOf[c] = it->second;
        if (added) {
            if (t.empty() && options.twoRow)
                problem(headerLine, col, "header cell '" + std::string(header[c]) + "' has no type");
            schema.push_back({std::string(names[c]), type, arrayType});
            continue;
        }
        // A repeated name: the next element of an array of the first column's type.
        TableSchemaColumn& entry = schema[it->second];
        entry.isArray = true;
        if (type && entry.type && type != entry.type)
            problem(headerLine, col,
                    "column '" + std::string(names[c]) + "' repeats as " + type->name + ", first given as " +
                        entry.type->name);
    }
    // A faulty header ends the run here, since cells cannot be encoded against it.
    if (r.problems > 0) return r;
    if (schema[0].isArray || std::string_view(schema[0].type->name) != "Int32") {
        problem(headerLine, 1, "the first column is the id and must be int");
        return r;
    }

    // The loader keeps the last line of a key: so does the compiled table.
    std::map<int32_t, std::pair<int, std::vector<uint8_t>>> byKey;
    std::vector<int32_t> order;
    std::vector<std::string_view> cells;
    // Gathers the columns of each entry, which need not be adjacent. With the header
    // "id:int,hp:int,name:string,hp", hp gets cells 1 and 3, so the line "7,10,x,20" is written as
    // 7, the count 2, 10, 20, then x.
    std::vector<std::vector<size_t>> cellsOfEntry(schema.size());
    for (size_t c = 0; c < header.size(); ++c) cellsOfEntry[entryOf[c]].push_back(c);
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto& [lineNo, line] = lines[i];
        if (!utf8::is_valid(line.begin(), line.end())) {
            problem(lineNo, 0, "the text is not UTF-8");
            continue;
        }
        SplitCellsInCompiler(line, cells);
        if (cells.size() != header.size())
            problem(
                lineNo, 0,
                std::to_string(cells.size()) + " cells for " + std::to_string(header.size()) + " columns");
        // Fills a short line with empty cells and cuts a long one, so that the loops below can
        // index by header column and still check the cells present.
        cells.resize(header.size());
        int32_t key = 0;
        if (!engine::text::TryParse(cells[0], key)) {
            problem(lineNo, 1, "the id '" + std::string(cells[0]) + "' is not an integer");
            continue;
        }
        engine::BinaryWriter w;
        for (size_t e = 0; e < schema.size(); ++e) {
            const auto& entry = schema[e];
            if (entry.isArray) w.Write7BitEncodedInt(static_cast<uint32_t>(cellsOfEntry[e].size()));
            for (size_t c : cellsOfEntry[e])
                if (!entry.type->encode(w, cells[c]))
                    problem(lineNo, static_cast<int>(c + 1),
                            "'" + std::string(cells[c]) + "' is not a " + entry.type->name);
        }
        auto [it, added] = byKey.try_emplace(key);
        if (!added) {
            problem(lineNo, 1,
                    "id " + std::to_string(key) + " repeats line " + std::to_string(it->second.first) +
                        " (the later line wins)");
        } else {
            order.push_back(key);
        }
        it->second.first = lineNo;
        // Once a problem is found no more records are stored, since no bytes will be returned.
        if (options.keepBytes && r.problems == 0) it->second.second = w.Take();
    }
    // Counts distinct ids, also when problems were found in the data.
    r.records = static_cast<int>(order.size());
    if (r.problems > 0 || !options.keepBytes) return r;
    engine::BinaryWriter head;
    Database::WriteTableSchema(head, schema);
    r.bytes = head.Take();
    // byKey sorts by id; order brings back the order of first appearance in the file.
    for (int32_t key : order) {
        const auto& bytes = byKey[key].second;
        r.bytes.insert(r.bytes.end(), bytes.begin(), bytes.end());
    }
    return r;
}

}  // namespace tablec
