#pragma once
// Compiles a comma-separated table into the binary table form CfgMa reads: a
// schema header naming each column and its type (TessorCodeTool/Database/
// TableSchema.h), then per data line each column's value, encoded by its type
// as the text loader converts the cell. The loader maps the columns onto a
// record class by name, so the order of the record's fields does not matter.
//
// Types: from the header in the two-row layout ("id:int", "hp:int[]"), or given
// for the one-row layout. A column whose name repeats an earlier one is the next
// element of that array (its type, when given, must be the same). Names: the
// class library's (Int32, Single, String, ...) or the C# keywords (int, float,
// string, ...), see TableColumnTypes.h.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tablec {

struct Problem {
    std::string file;
    int line = 0;    // 1-based line of the file
    int column = 0;  // 1-based cell; 0 for the whole line
    std::string message;
    std::string ToString() const;
};

struct Options {
    bool twoRow = true;
    // One-row layout: the type of each column, in order.
    std::vector<std::string> types;
    // False: only check (no bytes are kept).
    bool keepBytes = true;
};

struct Result {
    int64_t problems = 0;  // how many were found
    std::vector<uint8_t> bytes;
    int records = 0;
};

// Reads `text` (the content of `file`): every problem goes to `onProblem` as it
// is found, in file order; the bytes are kept only when there is none.
Result Compile(const std::string& file, std::string_view text, const Options& options,
               const std::function<void(const Problem&)>& onProblem);

}  // namespace tablec
