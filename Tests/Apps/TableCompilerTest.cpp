// The table compiler: a table compiled from text loads back, in the loader's
// reflection mode, to the records the text gives.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Engine/Reflect/Register.h"
#include "TessorCodeTool/Database/CfgMa.h"

#ifdef TABLE_COMPILER_BIN

namespace {

// Fields in the order of the example table's columns.
struct HeroTable : Database::BaseOrm {
    RTTR_ENABLE(Database::BaseOrm)
public:
    int32_t id = 0;
    std::string name;
    int32_t hp = 0;
    float speed = 0;
    bool armoured = false;
    engine::Decimal price;
    double range = 0;
    int16_t level = 0;
    int64_t score = 0;
};

// Every column type the compiler knows, and arrays, with the fields declared in
// another order than the table's columns.
struct EveryTypeTable : Database::BaseOrm {
    RTTR_ENABLE(Database::BaseOrm)
public:
    engine::Array<float> ratio;
    engine::Array<std::string> tags;
    char16_t mark = 0;
    uint32_t ui = 0;
    uint16_t us = 0;
    int8_t sb = 0;
    uint8_t b = 0;
    engine::Decimal price;
    double range = 0;
    float speed = 0;
    bool armoured = false;
    int16_t level = 0;
    int64_t score = 0;
    engine::Array<int32_t> hp;
    std::string name;
    int32_t id = 0;
};

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the compiler; its exit status and everything it printed.
int RunCompiler(const std::string& args, std::string& output) {
    std::string cmd = std::string(TABLE_COMPILER_BIN) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    output.clear();
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) output += buf;
    int status = p ? pclose(p) : -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<HeroTable>("Tests.HeroTable")
        .Constructible()
        .Field("id", &HeroTable::id)
        .Field("name", &HeroTable::name)
        .Field("hp", &HeroTable::hp)
        .Field("speed", &HeroTable::speed)
        .Field("armoured", &HeroTable::armoured)
        .Field("price", &HeroTable::price)
        .Field("range", &HeroTable::range)
        .Field("level", &HeroTable::level)
        .Field("score", &HeroTable::score);
    Class<EveryTypeTable>("Tests.EveryTypeTable")
        .Constructible()
        .Field("ratio", &EveryTypeTable::ratio)
        .Field("tags", &EveryTypeTable::tags)
        .Field("mark", &EveryTypeTable::mark)
        .Field("ui", &EveryTypeTable::ui)
        .Field("us", &EveryTypeTable::us)
        .Field("sb", &EveryTypeTable::sb)
        .Field("b", &EveryTypeTable::b)
        .Field("price", &EveryTypeTable::price)
        .Field("range", &EveryTypeTable::range)
        .Field("speed", &EveryTypeTable::speed)
        .Field("armoured", &EveryTypeTable::armoured)
        .Field("level", &EveryTypeTable::level)
        .Field("score", &EveryTypeTable::score)
        .Field("hp", &EveryTypeTable::hp)
        .Field("name", &EveryTypeTable::name)
        .Field("id", &EveryTypeTable::id);
}

TEST(TableCompilerTest, EveryLayoutAndColumnTypeRoundTripsByName) {
    namespace fs = std::filesystem;
    using Database::CfgMa;
    // name, type, then the cell of each data line; a repeated name is the next array element.
    struct Column {
        const char* name;
        const char* type;
        const char* cells[3];
    };
    const Column columns[] = {
        {"id", "int", {"1", "2", "-7"}},
        {"name", "string", {"坦克", "", "x y"}},
        {"hp", "int", {"100", "0", "-2147483648"}},
        {"hp", "int", {"-5", "0", "2147483647"}},
        {"score", "long", {"9000000000", "0", "-9223372036854775808"}},
        {"level", "short", {"-2", "32767", "0"}},
        {"armoured", "bool", {"1", "0", "2"}},
        {"speed", "float", {"3.4028235E+38", "1.0000001", "-0.1"}},
        {"range", "double", {"0.1", "1e3", "-1.7976931348623157E+308"}},
        {"price", "decimal", {"12.50", "0.99", "-79228162514264337593543950335"}},
        {"b", "byte", {"255", "0", "7"}},
        {"sb", "sbyte", {"-128", "127", "0"}},
        {"us", "ushort", {"65535", "0", "1"}},
        {"ui", "uint", {"4294967295", "0", "1"}},
        {"mark", "char", {"坦", "A", "0"}},
        {"tags", "string", {"a", "", "b"}},
        {"tags", "string", {"", "y", "c"}},
        {"ratio", "float[]", {"1.5", "2", "0"}},
    };
    for (const bool twoRow : {true, false}) {
        SCOPED_TRACE(twoRow ? "two-row" : "one-row");
        std::string header, types, lines[3];
        for (size_t c = 0; c < std::size(columns); ++c) {
            const Column& col = columns[c];
            const bool repeat = c > 0 && std::string(columns[c - 1].name) == col.name;
            const std::string sep = c == 0 ? "" : ",";
            if (twoRow) {
                header += sep + col.name + (repeat ? "" : std::string(":") + col.type);
            } else {
                std::string upper = col.name;
                for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                header += sep + upper;
                types += sep + col.type;
                if (c == 0) {  // the one-row layout gives every field a column, uniqueId too
                    header += ",UniqueId";
                    types += ",int";
                }
            }
            for (int l = 0; l < 3; ++l) {
                lines[l] += sep + col.cells[l];
                if (!twoRow && c == 0) lines[l] += std::string(",") + std::to_string(40 + l);
            }
        }
        const std::string text = header + "\n" + lines[0] + "\n" + lines[1] + "\r\n" + lines[2] + "\n";
        const std::string tag = std::to_string(::getpid()) + (twoRow ? "_two" : "_one");
        const fs::path csv = fs::temp_directory_path() / ("Every_" + tag + ".csv");
        const fs::path out = fs::temp_directory_path() / ("Every_" + tag + ".bytes");
        std::ofstream(csv, std::ios::binary) << text;
        std::string printed;
        const std::string layout = twoRow ? "" : "--layout one --types " + types + " ";
        ASSERT_EQ(RunCompiler(layout + csv.string() + " -o " + out.string(), printed), 0) << printed;

        CfgMa::Dic<EveryTypeTable> fromText, fromBinary;
        if (twoRow)
            CfgMa::ParseTwo<EveryTypeTable>("Every", text, fromText);
        else
            CfgMa::ParseOne<EveryTypeTable>("Every", text, fromText);
        const std::string bytes = ReadFile(out);
        CfgMa::ParseBinary<EveryTypeTable>(
            "Every", std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), fromBinary);
        fs::remove(csv);
        fs::remove(out);

        ASSERT_EQ(fromText.size(), 3u);
        ASSERT_EQ(fromBinary.size(), 3u);
        for (const auto& [key, t] : fromText) {
            SCOPED_TRACE(key);
            ASSERT_TRUE(fromBinary.count(key));
            const EveryTypeTable& b = *fromBinary[key];
            EXPECT_EQ(b.uniqueId, twoRow ? key : t->uniqueId);
            EXPECT_EQ(b.id, t->id);
            EXPECT_EQ(b.name, t->name);
            EXPECT_EQ(b.hp, t->hp);
            EXPECT_EQ(b.score, t->score);
            EXPECT_EQ(b.level, t->level);
            EXPECT_EQ(b.armoured, t->armoured);
            EXPECT_EQ(b.speed, t->speed);
            EXPECT_EQ(b.range, t->range);
            EXPECT_EQ(b.price.ToString(), t->price.ToString());
            EXPECT_EQ(b.b, t->b);
            EXPECT_EQ(b.sb, t->sb);
            EXPECT_EQ(b.us, t->us);
            EXPECT_EQ(b.ui, t->ui);
            EXPECT_EQ(b.mark, t->mark);
            EXPECT_EQ(b.tags, t->tags);
            EXPECT_EQ(b.ratio, t->ratio);
        }
        // Spot checks that the text load itself read the cells.
        EXPECT_EQ(fromBinary[1]->hp, (engine::Array<int32_t>{100, -5}));
        EXPECT_EQ(fromBinary[2]->tags, (engine::Array<std::string>{"", "y"}));
        EXPECT_EQ(fromBinary[1]->mark, u'坦');
        EXPECT_EQ(fromBinary[-7]->price.ToString(), "-79228162514264337593543950335");
    }
}

TEST(TableCompilerTest, CompiledTableLoadsToTheRecordsOfTheText) {
    namespace fs = std::filesystem;
    const fs::path csv = fs::path(TANK_SOURCE_DIR) / "Assets/Tables/Hero.csv";
    const fs::path out = fs::temp_directory_path() / ("Hero_" + std::to_string(::getpid()) + ".bytes");
    std::string printed;
    ASSERT_EQ(RunCompiler(csv.string() + " -o " + out.string(), printed), 0) << printed;

    using Database::CfgMa;
    CfgMa::Dic<HeroTable> fromText, fromBinary;
    CfgMa::ParseTwo<HeroTable>("Hero", ReadFile(csv), fromText);
    const std::string bytes = ReadFile(out);
    CfgMa::isReadByteRef = true;
    CfgMa::ParseBinary<HeroTable>(
        "Hero", std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), fromBinary);
    CfgMa::isReadByteRef = false;
    fs::remove(out);

    ASSERT_EQ(fromText.size(), 3u);
    ASSERT_EQ(fromBinary.size(), fromText.size());
    for (const auto& [key, t] : fromText) {
        ASSERT_TRUE(fromBinary.count(key)) << key;
        const HeroTable& b = *fromBinary[key];
        EXPECT_EQ(b.uniqueId, key);
        EXPECT_EQ(b.id, t->id);
        EXPECT_EQ(b.name, t->name);
        EXPECT_EQ(b.hp, t->hp);
        EXPECT_EQ(b.speed, t->speed);
        EXPECT_EQ(b.armoured, t->armoured);
        EXPECT_EQ(b.price.ToString(), t->price.ToString());
        EXPECT_EQ(b.range, t->range);
        EXPECT_EQ(b.level, t->level);
        EXPECT_EQ(b.score, t->score);
    }
    EXPECT_GE(fromBinary[3]->name.size(), 128u);  // a two-byte length prefix
    EXPECT_EQ(fromBinary[1]->name, "坦克");
    EXPECT_EQ(fromBinary[1]->score, 9000000000LL);
}

TEST(TableCompilerTest, CheckPrintsEveryProblemWithLineAndColumn) {
    namespace fs = std::filesystem;
    const fs::path bad = fs::temp_directory_path() / ("Bad_" + std::to_string(::getpid()) + ".csv");
    {
        std::ofstream f(bad, std::ios::binary);
        f << "id:int,hp:int,speed:float\n\n1,x,1\n2,3\nz,1,1\n1,2,2.5\n";
    }
    std::string printed;
    EXPECT_EQ(RunCompiler("--check " + bad.string(), printed), 1);
    const std::string f = bad.string();
    EXPECT_NE(printed.find(f + ":3:2: 'x' is not a Int32"), std::string::npos) << printed;
    EXPECT_NE(printed.find(f + ":4: 2 cells for 3 columns"), std::string::npos) << printed;
    EXPECT_NE(printed.find(f + ":5:1: the id 'z' is not an integer"), std::string::npos) << printed;
    EXPECT_NE(printed.find(f + ":6:1: id 1 repeats line 3"), std::string::npos) << printed;
    // With problems nothing is written.
    const fs::path out = bad.string() + ".bytes";
    EXPECT_EQ(RunCompiler(f + " -o " + out.string(), printed), 1);
    EXPECT_FALSE(fs::exists(out));
    fs::remove(bad);
}

TEST(TableCompilerTest, CheckStopsPrintingAfterAHundredAndCountsTheRest) {
    namespace fs = std::filesystem;
    const fs::path bad = fs::temp_directory_path() / ("Many_" + std::to_string(::getpid()) + ".csv");
    {
        std::ofstream f(bad, std::ios::binary);
        f << "id:int,hp:int\n";
        for (int i = 0; i < 5000; ++i) f << i << ",x\n";
    }
    std::string printed;
    EXPECT_EQ(RunCompiler("--check " + bad.string(), printed), 1);
    size_t lines = 0;
    for (char c : printed) lines += c == '\n' ? 1 : 0;
    EXPECT_EQ(lines, 101u) << printed.substr(0, 400);
    EXPECT_NE(printed.find(bad.string() + ":101:2: 'x' is not a Int32"), std::string::npos);
    EXPECT_EQ(printed.find(bad.string() + ":102:2:"), std::string::npos);
    EXPECT_NE(printed.find("4900 more problems not shown (5000 in all)"), std::string::npos) << printed;
    fs::remove(bad);
}

TEST(TableCompilerTest, OutputOverTheInputAndMissingArgumentsAreMistakesOfUse) {
    namespace fs = std::filesystem;
    const fs::path csv = fs::temp_directory_path() / ("Self_" + std::to_string(::getpid()) + ".csv");
    const std::string text = "id:int,hp:int\n1,2\n";
    std::ofstream(csv, std::ios::binary) << text;
    std::string printed;
    EXPECT_EQ(RunCompiler(csv.string() + " -o " + csv.string(), printed), 2);
    EXPECT_NE(printed.find("would overwrite the input"), std::string::npos) << printed;
    // Another spelling of the same path.
    const std::string other = (csv.parent_path() / "." / csv.filename()).string();
    EXPECT_EQ(RunCompiler(csv.string() + " -o " + other, printed), 2);
    EXPECT_EQ(ReadFile(csv), text);
    EXPECT_EQ(RunCompiler("", printed), 2) << printed;
    EXPECT_EQ(RunCompiler("--layout three " + csv.string(), printed), 2) << printed;
    EXPECT_EQ(RunCompiler("--help", printed), 0) << printed;
    fs::remove(csv);
}

#endif
