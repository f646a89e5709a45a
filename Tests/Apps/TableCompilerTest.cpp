// The table compiler: a table compiled from text loads back, in the loader's
// reflection mode, to the records the text gives.
#include <gtest/gtest.h>

#include <sys/wait.h>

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

#endif
