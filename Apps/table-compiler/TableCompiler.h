#pragma once
// Compiles a comma-separated table into the binary form that CfgMa reads in
// reflection mode (isReadByteRef): per data line, each column's value in
// column order, encoded by the column's type, then the line's key as the
// record's uniqueId. A record class whose fields are declared in the order of
// the columns reads the result back to the records the text gives.
//
// Types: from the header in the two-row layout ("id:int"), or given for the
// one-row layout. Names: int/Int32, short/Int16, long/Int64, bool/Boolean,
// float/Single, double/Double, decimal/Decimal, string/String.
#include <cstdint>
#include <string>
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
};

struct Result {
    std::vector<Problem> problems;
    std::vector<uint8_t> bytes;
    int records = 0;
};

// Reads `text` (the content of `file`) and returns the bytes and every problem.
Result Compile(const std::string& file, const std::string& text, const Options& options);

}  // namespace tablec
