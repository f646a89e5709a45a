// table-compiler: a comma-separated table to the binary form of the table loader.
//   table-compiler Hero.csv -o Hero.bytes            two-row layout ("id:int,name:string")
//   table-compiler --layout one --types int,string Hero.csv -o Hero.bytes
//   table-compiler --check Hero.csv                  the problems, with file, line and column
// Problems are printed as they are found, the first 100 of them, then how many
// more there were. Exit status: 0 done, 1 problems found (nothing written), 2
// bad use or I/O error.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "TableCompiler.h"

namespace {

constexpr int64_t kProblemsShown = 100;

// True when `output` names the file `input` (through links or another spelling).
bool SameFile(const std::string& input, const std::string& output) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(output, ec) && fs::equivalent(input, output, ec)) return true;
    return fs::weakly_canonical(input, ec) == fs::weakly_canonical(output, ec);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Compiles comma-separated tables to the binary table form"};
    std::string input, output, layout = "two", types;
    bool check = false;
    app.add_option("input", input, "the comma-separated table")->required();
    app.add_option("-o,--output", output, "the binary table to write (default: input with .bytes)");
    app.add_option("--layout", layout, "header layout: two (name:type cells) or one (names only)")
        ->check(CLI::IsMember({"one", "two"}));
    app.add_option("--types", types, "one-row layout: the column types, comma-separated");
    app.add_flag("--check", check, "validate only: print the problems");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version exit 0; every mistake of use exits 2.
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    namespace fs = std::filesystem;
    if (output.empty()) output = fs::path(input).replace_extension(".bytes").string();
    if (!check && SameFile(input, output)) {
        std::cerr << output << ": the output would overwrite the input table\n";
        return 2;
    }
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::cerr << input << ": cannot be read\n";
        return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();

    tablec::Options options;
    options.twoRow = layout == "two";
    options.keepBytes = !check;
    if (!types.empty()) {
        std::stringstream ts(types);
        for (std::string t; std::getline(ts, t, ',');) options.types.push_back(t);
    }
    int64_t shown = 0;
    const auto result = tablec::Compile(input, text, options, [&](const tablec::Problem& p) {
        if (shown++ < kProblemsShown) std::cerr << p.ToString() << "\n";
    });
    if (result.problems > kProblemsShown)
        std::cerr << input << ": " << result.problems - kProblemsShown << " more problems not shown ("
                  << result.problems << " in all)\n";
    if (check) {
        if (result.problems == 0) std::cout << input << ": " << result.records << " records, no problems\n";
        return result.problems == 0 ? 0 : 1;
    }
    if (result.problems > 0) return 1;

    const std::string temp = output + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(result.bytes.data()),
                  static_cast<std::streamsize>(result.bytes.size()));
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
