// table-compiler: a comma-separated table to the binary form of the table loader.
//   table-compiler Hero.csv -o Hero.bytes            two-row layout ("id:int,name:string")
//   table-compiler --layout one --types int,string Hero.csv -o Hero.bytes
//   table-compiler --check Hero.csv                  every problem, with file, line and column
// Exit status: 0 done, 1 problems found (nothing written), 2 bad use or I/O error.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "TableCompiler.h"

// Compiles the whole table in memory before it touches the output, so a table with problems leaves
// an existing output file as it was.
int main(int argc, char** argv) {
    CLI::App app{"Compiles comma-separated tables to the binary table form"};
    std::string input, output, layout = "two", types;
    bool check = false;
    app.add_option("input", input, "the comma-separated table")->required();
    app.add_option("-o,--output", output, "the binary table to write (default: input with .bytes)");
    app.add_option("--layout", layout, "header layout: two (name:type cells) or one (names only)")
        ->check(CLI::IsMember({"one", "two"}));
    app.add_option("--types", types, "one-row layout: the column types, comma-separated");
    app.add_flag("--check", check, "validate only: print every problem");
    CLI11_PARSE(app, argc, argv);

    // Binary mode hands the bytes to Compile unchanged; it deals with '\r' and the byte order mark
    // itself.
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::cerr << input << ": cannot be read\n";
        return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();

    tablec::Options options;
    options.twoRow = layout == "two";
    if (!types.empty()) {
        std::stringstream ts(types);
        // The pieces are not trimmed: "int,string" gives two known types, but "int, string" gives
        // " string", which Compile reports as unknown.
        for (std::string t; std::getline(ts, t, ',');) options.types.push_back(t);
    }
    const auto result = tablec::Compile(input, ss.str(), options);
    for (const auto& p : result.problems) std::cerr << p.ToString() << "\n";
    // Returns on both outcomes, so --check never reaches the code that writes.
    if (check) {
        if (result.problems.empty())
            std::cout << input << ": " << result.records << " records, no problems\n";
        return result.problems.empty() ? 0 : 1;
    }
    if (!result.problems.empty()) return 1;

    namespace fs = std::filesystem;
    if (output.empty()) output = fs::path(input).replace_extension(".bytes").string();
    // The temporary file lies beside the output, so the rename stays within one directory and the
    // old table remains until the new one is complete.
    const std::string temp = output + ".tmp";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(result.bytes.data()),
                  static_cast<std::streamsize>(result.bytes.size()));
        // A failed open shows up here as well, since the stream keeps its error state through
        // write and flush. The flush also brings out errors, such as a full disk, that buffering
        // would hide.
        if (!out.flush()) {
            std::error_code ec;
            fs::remove(temp, ec);
            std::cerr << output << ": cannot be written\n";
            return 2;
        }
    }
    std::error_code ec;
    fs::rename(temp, output, ec);
    if (ec) {
        fs::remove(temp, ec);
        std::cerr << output << ": cannot be written: " << ec.message() << "\n";
        return 2;
    }
    std::cout << output << ": " << result.records << " records\n";
    return 0;
}
