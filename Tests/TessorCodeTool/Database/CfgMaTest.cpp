/*
 * Feeds small text and binary tables to the CfgMa parsers and checks the records, the log lines
 * and the exceptions that come out. The three record types are registered by field name, and the
 * parsers fill them through that reflection data or, for plain binary tables, through the record's
 * own LoadBinary. Results land in a dictionary passed in by the caller, so several tests parse
 * twice into the same one to see what a failed read leaves behind. CfgMa's mode switches are
 * static and outlive a test, so whoever sets one has to put it back.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <limits>

#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/LogCapture.h"
#include "Engine/Core/NumberParse.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Data/DataErrors.h"
#include "TessorCode/Resources/NotImplementedException.h"
#include "TessorCodeTool/Database/CfgMa.h"
#include "TessorCodeTool/Database/TableSchema.h"
#include "Tests/Support/EngineTest.h"

using Database::CfgMa;

namespace {

// The record of most cases: id, name and an array of hit points.
struct HeroOrm : Database::BaseOrm {
    RTTR_ENABLE(Database::BaseOrm)
public:
    int32_t id = 0;
    std::string name;
    // Gets one element for each table column named hp, so its length comes from the header and not
    // from the cells that parse.
    engine::Array<int32_t> hp;
};

// Every converter type, and the self-reading binary form.
struct ItemOrm : Database::BaseOrm {
    RTTR_ENABLE(Database::BaseOrm)
public:
    int32_t id = 0;
    bool flag = false;
    char16_t mark = 0;
    float speed = 0;
    engine::Decimal price;
    std::string title;
    // Reads just id and title, in the order the binary test writes them. The other fields keep
    // their initial values in this mode.
    void LoadBinary(engine::BinaryReader& br) override {
        id = br.ReadInt32();
        title = br.ReadString();
    }
};

// Does not override LoadBinary, so reading it from a plain binary table ends in the base class,
// which throws.
struct PlainOrm : Database::BaseOrm {
    RTTR_ENABLE(Database::BaseOrm)
public:
    int32_t id = 0;
};

}  // namespace

// The strings are the names that table columns are matched against. ItemOrm's fields stand in the
// order in which the reflection-mode test writes their values, so moving one means changing that
// test's writer too.
RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<HeroOrm>("HeroOrm")
        .Constructible()
        .Field("id", &HeroOrm::id)
        .Field("name", &HeroOrm::name)
        .Field("hp", &HeroOrm::hp);
    Class<ItemOrm>("ItemOrm")
        .Constructible()
        .Field("id", &ItemOrm::id)
        .Field("flag", &ItemOrm::flag)
        .Field("mark", &ItemOrm::mark)
        .Field("speed", &ItemOrm::speed)
        .Field("price", &ItemOrm::price)
        .Field("title", &ItemOrm::title);
    Class<PlainOrm>("PlainOrm").Constructible().Field("id", &PlainOrm::id);
}

class CfgMaTest : public engine::test::EngineTest {
protected:
    void TearDown() override {
        // The flag is static: left on, it would make later tests read plain binary tables by
        // reflection instead of through LoadBinary. Resetting it here also covers a test that
        // stops early at a failed ASSERT.
        CfgMa::isReadByteRef = false;
        EngineTest::TearDown();
    }
    // Counts log lines that contain the text, not occurrences: a line holding it twice adds one.
    // The tests pass message fragments, so one that is too short could match other messages as
    // well.
    size_t Count(const std::string& part) const {
        size_t n = 0;
        for (const auto& e : log->lines())
            if (e.text.find(part) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(CfgMaTest, OneRowMatchesIgnoringCaseAndFillsArraysInColumnOrder) {
    CfgMa::Dic<HeroOrm> dic;
    CfgMa::ParseOne<HeroOrm>("Hero", "ID,UniqueId,Name,Hp,Hp\n7,0,tank,10,20\n", dic);
    ASSERT_EQ(dic.size(), 1u);
    EXPECT_EQ(dic[7]->name, "tank");
    EXPECT_EQ(dic[7]->hp, (engine::Array<int32_t>{10, 20}));

    // Without a column for uniqueId the parse stops; the dictionary keeps what it held.
    CfgMa::ParseOne<HeroOrm>("Hero", "ID,Name,Hp\n8,x,1\n", dic);
    EXPECT_EQ(Count("资源文件 <Hero> 不存在ORM类 <HeroOrm> 所需的 <UNIQUEID> 字段"), 1u);
    EXPECT_EQ(dic.size(), 1u);
    EXPECT_TRUE(dic.count(7));
}

TEST_F(CfgMaTest, TwoRowNamesAreExactAndUnknownNamesFail) {
    CfgMa::Dic<HeroOrm> dic;
    // The part of a header cell after the colon is not part of the field name: "hp:int[]" and "hp"
    // both feed hp. The input also mixes in an empty cell, CRLF endings, a blank line and a last
    // row without a line end.
    CfgMa::ParseTwo<HeroOrm>("Hero", "id:int,name:string,hp:int[],hp\r\n7,,x,4\r\n\r\n9,b,1,2", dic);
    ASSERT_EQ(dic.size(), 2u);
    EXPECT_EQ(dic[7]->name, "");
    EXPECT_EQ(dic[7]->hp, (engine::Array<int32_t>{0, 4}));  // "x" does not parse: 0
    EXPECT_EQ(dic[9]->hp, (engine::Array<int32_t>{1, 2}));
    EXPECT_EQ(dic[7]->uniqueId, 0);  // the key is not written into the record

    // "ID" is no field here because case counts, unlike in ParseOne. The exception leaves the two
    // earlier records in place.
    EXPECT_THROW(CfgMa::ParseTwo<HeroOrm>("Hero", "ID:int\n1", dic), Tessor::KeyNotFoundException);
    EXPECT_EQ(dic.size(), 2u);
}

TEST_F(CfgMaTest, KeyRulesDuplicatesBlankLinesAndByteOrderMark) {
    CfgMa::Dic<HeroOrm> dic;
    // Non-empty lines: 0 header, 1 "a", 2 "7", 3 "b" (dropped), 4 "7" again.
    CfgMa::ParseTwo<HeroOrm>("Hero", "\xEF\xBB\xBF\n\nid,name\na,first\n7,second\nb,dropped\n7,third\n", dic);
    EXPECT_EQ(Count("Hero表的主键配置有错，应该为int型 行1 内容a"), 1u);
    EXPECT_EQ(Count("内容b"), 0u);
    EXPECT_EQ(Count("资源文件 <Hero> 的Key <7> 重复，系统自动进行覆盖"), 1u);
    ASSERT_EQ(dic.size(), 2u);
    EXPECT_EQ(dic[-1]->name, "first");
    EXPECT_EQ(dic[7]->name, "third");
}

TEST_F(CfgMaTest, ConvertersAndTheirFallbacks) {
    // One input line and the values expected from it. Flags are read as numbers, so "true" gives
    // false and " 2 " gives true. A mark must be a single character: "AB" falls back to the
    // character '0', not to code 0. An unreadable speed and an empty price become zero, and a
    // price keeps its written decimals, as in "1.50".
    struct Case {
        const char* line;
        bool flag;
        char16_t mark;
        float speed;
        const char* price;
    } cases[] = {
        {"1,1,A,2.5,1.50", true, u'A', 2.5f, "1.50"},
        {"1,true,AB,x,", false, u'0', 0.0f, "0"},
        {"1, 2 ,坦, 3 ,-0.5", true, u'坦', 3.0f, "-0.5"},
    };
    for (const auto& c : cases) {
        CfgMa::Dic<ItemOrm> dic;
        CfgMa::ParseTwo<ItemOrm>("Item", std::string("id,flag,mark,speed,price\n") + c.line, dic);
        ASSERT_EQ(dic.size(), 1u) << c.line;
        const auto& r = *dic[1];
        EXPECT_EQ(r.flag, c.flag) << c.line;
        EXPECT_EQ(r.mark, c.mark) << c.line;
        EXPECT_EQ(r.speed, c.speed) << c.line;
        EXPECT_EQ(r.price.ToString(), c.price) << c.line;
    }
}

TEST_F(CfgMaTest, ShortRowsAndNonUtf8LinesLoseNothingElse) {
    CfgMa::Dic<HeroOrm> dic;
    // Row 1 ends before the hp columns and gets an empty array. Row 3 reaches the first of the
    // two, so its array has full length with 0 for the missing cell. Row 2 holds a broken UTF-8
    // sequence and is dropped alone.
    CfgMa::ParseTwo<HeroOrm>("Hero", "id,name,hp,hp\n1\n2,\xC3(,1\n3,ok,5\n", dic);
    ASSERT_EQ(dic.size(), 2u);
    EXPECT_EQ(dic[1]->hp.size(), 0u);  // the array's columns were never reached
    EXPECT_EQ(dic[3]->hp, (engine::Array<int32_t>{5, 0}));
    EXPECT_EQ(Count("Table <Hero> line 2: the text is not UTF-8"), 1u);
}

TEST_F(CfgMaTest, BinaryBothModesDuplicatesAndTruncation) {
    engine::BinaryWriter w;
    const std::string longTitle(130, 't');
    for (int id : {7, 7, 8}) {
        w.WriteInt32(id);
        // The title carries the buffer size at that moment, which tells the two records with key 7
        // apart. Only the 4-byte id precedes the first title, hence "first4". The 130 characters
        // of the long title exceed 127, the most a single byte of a 7-bit encoded length can hold.
        w.WriteString(id == 8 ? longTitle : "first" + std::to_string(w.bytes().size()));
    }
    auto bytes = w.Take();
    CfgMa::Dic<ItemOrm> dic;
    CfgMa::ParseBinary<ItemOrm>("Item", bytes, dic);
    ASSERT_EQ(dic.size(), 2u);
    EXPECT_EQ(dic[7]->title, "first4");  // the first record with the key stays
    EXPECT_EQ(dic[7]->uniqueId, 7);
    EXPECT_EQ(dic[8]->title, longTitle);
    EXPECT_EQ(Count("Item重复包含Id: 7"), 1u);

    // Cut inside the last record: an error naming the file and offset; nothing lost.
    bytes.resize(bytes.size() - 10);
    CfgMa::ParseBinary<ItemOrm>("Item", bytes, dic);
    EXPECT_EQ(dic.size(), 2u);
    EXPECT_EQ(Count("Table <Item> is cut short"), 1u);

    // Empty input is not an error: it counts as a table without records and clears the dictionary,
    // whereas the cut table above left it alone.
    CfgMa::ParseBinary<ItemOrm>("Item", std::vector<uint8_t>{}, dic);
    EXPECT_TRUE(dic.empty());

    // Reflection mode: every field by its type name, uniqueId last; Char is not read.
    CfgMa::isReadByteRef = true;
    engine::BinaryWriter r;
    r.WriteInt32(5);
    r.WriteBoolean(true);
    r.WriteSingle(1.5f);
    engine::Decimal price;
    engine::text::TryParse("9.99", price);
    r.WriteDecimal(price);
    r.WriteString("ref");
    // In this mode the key comes from uniqueId, so the record is found under 55 although its id is
    // 5.
    r.WriteInt32(55);
    CfgMa::ParseBinary<ItemOrm>("Item", r.bytes(), dic);
    ASSERT_EQ(dic.count(55), 1u);
    EXPECT_EQ(dic[55]->id, 5);
    EXPECT_TRUE(dic[55]->flag);
    EXPECT_EQ(dic[55]->speed, 1.5f);
    EXPECT_EQ(dic[55]->price.ToString(), "9.99");
    EXPECT_EQ(dic[55]->title, "ref");
}

TEST_F(CfgMaTest, MessagesAreFormattedOnceWhateverTheCellsHold) {
    // Key cells that look like placeholders are quoted as they are, not expanded again.
    CfgMa::Dic<HeroOrm> dic;
    CfgMa::ParseTwo<HeroOrm>("Hero", "id,name\n{2},a\na{2},b\n{0}{1},c\n", dic);
    EXPECT_EQ(Count("Hero表的主键配置有错，应该为int型 行1 内容{2}"), 1u);
    EXPECT_EQ(Count("Hero表的主键配置有错，应该为int型 行2 内容a{2}"), 1u);

    // A file name holding "{0}" goes into the spreadsheet path once.
    struct PathTool : Database::IExcelTool {
        std::string path;
        void ParseExcel(const std::string& assetName, rttr::type,
                        std::map<int32_t, std::shared_ptr<Database::BaseOrm>>&) override {
            path = assetName;
        }
    };
    auto tool = std::make_shared<PathTool>();
    CfgMa::excelTool = tool;
    CfgMa::isReadExcel = true;
    CfgMa::LoadResource<HeroOrm>("{0}x", dic);
    // TearDown does not restore these two statics, so they are put back before the check. The
    // local pointer keeps the tool alive for reading its path.
    CfgMa::isReadExcel = false;
    CfgMa::excelTool.reset();
    EXPECT_NE(tool->path.find("CSV\\{0}x.xlsx"), std::string::npos) << tool->path;
}

TEST_F(CfgMaTest, FloatMaxReadsBackAndBeyondItIsZero) {
    CfgMa::Dic<ItemOrm> dic;
    // The largest float is about 3.40282347E+38, and values from about 3.40282357E+38 up round to
    // infinity. The first two speeds lie below that limit in magnitude, the third just above it.
    CfgMa::ParseTwo<ItemOrm>("Item", "id,speed\n1,3.4028235E+38\n2,-3.4028235E+38\n3,3.4028236E+38\n", dic);
    ASSERT_EQ(dic.size(), 3u);
    EXPECT_EQ(dic[1]->speed, std::numeric_limits<float>::max());
    EXPECT_EQ(dic[2]->speed, -std::numeric_limits<float>::max());
    EXPECT_EQ(dic[3]->speed, 0.0f);  // rounds to infinity: out of range, the fallback
}

TEST_F(CfgMaTest, ManyColumnsOfOneArrayStayLinear) {
    // 20,000 columns of one array field in 60 kB of text: each column listing every
    // column of its name took gigabytes.
    constexpr int kColumns = 20000;
    std::string header = "id:int,name:string", line = "5,x";
    for (int i = 0; i < kColumns; ++i) {
        header += ",hp";
        // The last cell differs from the rest, so the checks on front and back also show that
        // column order is kept.
        line += i == kColumns - 1 ? ",9" : ",1";
    }
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    CfgMa::Dic<HeroOrm> dic;
    CfgMa::ParseTwo<HeroOrm>("Hero", header + "\n" + line + "\n", dic);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    ASSERT_EQ(dic.size(), 1u);
    ASSERT_EQ(dic[5]->hp.size(), static_cast<size_t>(kColumns));
    EXPECT_EQ(dic[5]->hp.front(), 1);
    EXPECT_EQ(dic[5]->hp.back(), 9);
    // ru_maxrss is the peak of the whole process, in kB on Linux, so the difference is growth
    // beyond any earlier peak. The limit is 256 MB; 20,000 lists of 20,000 four-byte indexes would
    // take 1.6 GB.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256L * 1024) << "peak kB grew";
}

TEST_F(CfgMaTest, SchemaTablesMapByNameOrRefuseWithOneError) {
    using Database::FindTableColumnType;
    auto table = [](std::vector<Database::TableSchemaColumn> columns, int32_t version = 1) {
        engine::BinaryWriter w;
        Database::WriteTableSchema(w, columns);
        auto bytes = w.Take();
        // Overwrites one byte of the version in the finished header, so a table can claim a
        // version other than the one written. Only 0 to 255 can be set this way.
        bytes[4] = static_cast<uint8_t>(version);
        return bytes;
    };
    const auto* i32 = FindTableColumnType("int");
    const auto* str = FindTableColumnType("string");
    // Columns in another order than the fields, and an array: mapped by name.
    {
        engine::BinaryWriter w;
        Database::WriteTableSchema(w, {{"name", str, false}, {"id", i32, false}, {"hp", i32, true}});
        const auto bytes = w.Take();
        CfgMa::Dic<HeroOrm> dic;
        // The key is the first column: here the name column, which cannot be a key.
        CfgMa::ParseBinary<HeroOrm>("Hero", bytes, dic);
        EXPECT_EQ(Count("Table <Hero> column <name> is String: the first column is the key and must be Int32"), 1u);
    }
    engine::BinaryWriter w;
    Database::WriteTableSchema(w, {{"id", i32, false}, {"hp", i32, true}, {"name", str, false}});
    w.WriteInt32(4);
    // An array is stored as its element count followed by the elements: 3, then 7, 8, 9. The
    // values of a row follow the order of the schema's columns, not that of the record's fields.
    w.Write7BitEncodedInt(3);
    for (int v : {7, 8, 9}) w.WriteInt32(v);
    w.WriteString("坦克");
    CfgMa::Dic<HeroOrm> dic;
    CfgMa::ParseBinary<HeroOrm>("Hero", w.bytes(), dic);
    ASSERT_EQ(dic.size(), 1u);
    EXPECT_EQ(dic[4]->hp, (engine::Array<int32_t>{7, 8, 9}));
    EXPECT_EQ(dic[4]->name, "坦克");
    // Here the key is also written into uniqueId, unlike in ParseTwo, which leaves it at 0.
    EXPECT_EQ(dic[4]->uniqueId, 4);

    // A schema to refuse and the start of its message. The cases are an unknown field, a wrong
    // type, a single value for an array field, and a newer version.
    struct Bad {
        std::vector<Database::TableSchemaColumn> columns;
        int32_t version;
        const char* error;
    } bad[] = {
        {{{"id", i32, false}, {"atk", i32, false}}, 1, "Table <Hero> column <atk> is not a field of HeroOrm"},
        {{{"id", i32, false}, {"name", i32, false}},
         1,
         "Table <Hero> column <name> is Int32 but HeroOrm.name is"},
        {{{"id", i32, false}, {"hp", i32, false}}, 1, "Table <Hero> column <hp> is Int32 but HeroOrm.hp is"},
        {{{"id", i32, false}}, 2, "Table <Hero> has schema version 2; this build reads version 1"},
    };
    for (const Bad& b : bad) {
        const size_t before = log->lines().size();
        CfgMa::ParseBinary<HeroOrm>("Hero", table(b.columns, b.version), dic);
        EXPECT_EQ(Count(b.error), 1u) << b.error;
        // Exactly one new line in total, so a refused table must not set off follow-up messages.
        EXPECT_EQ(log->lines().size(), before + 1) << b.error;
        EXPECT_EQ(dic.size(), 1u) << b.error;  // the dictionary keeps what it held
    }
}

TEST_F(CfgMaTest, SelfReadingWithoutLoadBinaryFails) {
    CfgMa::Dic<PlainOrm> dic;
    const std::vector<uint8_t> bytes{1, 0, 0, 0};
    EXPECT_THROW(CfgMa::ParseBinary<PlainOrm>("Plain", bytes, dic), Tessor::NotImplementedException);
}

TEST(BaseOrmTest, SplitAndConverters) {
    Database::BaseOrm orm;
    EXPECT_EQ(orm.SplitChar(",1,2,,", ',', true), (engine::Array<std::string>{"1", "2"}));
    // Four separators make five parts; the flag decides whether the three empty ones are dropped.
    EXPECT_EQ(orm.SplitChar(",1,2,,", ',', false), (engine::Array<std::string>{"", "1", "2", "", ""}));
    engine::Color c = orm.ConvertColor("255,0,0,128", ',');
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
    EXPECT_FLOAT_EQ(orm.ConvertColor("", ',').g, 1.0f);
    EXPECT_FLOAT_EQ(orm.ConvertColor32("0,255,0,255", ',').g, 1.0f);
    // Each channel must fit a byte, so 256 overflows instead of being clamped to 255.
    EXPECT_THROW(orm.ConvertColor32("0,256,0,255", ','), Tessor::OverflowException);
    engine::Vector3 zero = orm.ConvertVector3("", ',');
    EXPECT_EQ(zero.x + zero.y + zero.z, 0.0f);
    // Empty text is handled differently by the two vector converters: ConvertVector3 returns zero,
    // ConvertVector2 throws.
    EXPECT_THROW(orm.ConvertVector2("", ','), Tessor::FormatException);
    EXPECT_THROW(orm.ConvertVector3("1,2", ','), Tessor::IndexOutOfRangeException);
    EXPECT_THROW(orm.LoadBinary(*std::make_unique<engine::BinaryReader>(std::span<const uint8_t>())),
                 Tessor::NotImplementedException);
}
