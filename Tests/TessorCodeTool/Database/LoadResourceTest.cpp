/*
 * Loads one small table through the resources folder, first in binary and then in text form, and
 * tells the two apart by the record each holds. The fixture builds a temporary data folder with a
 * start-up text and both table files and points the engine at it. The start-up text has to be read
 * before any load, because it supplies the folder where tables are looked up. That folder and the
 * binary switch are static and outlive a test, so TearDown assigns them again.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Engine/Assets/Resources.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/LogCapture.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Resources/ResourcesMa.h"
#include "TessorCodeTool/Database/CfgMa.h"
#include "TessorCodeTool/Framework/InitTessorTools.h"
#include "Tests/Support/EngineTest.h"

namespace {

struct TankRow : Database::BaseOrm {
    RTTR_ENABLE(Database::BaseOrm)
public:
    int32_t id = 0;
    std::string name;
    // The reads must follow the byte order of the file: four bytes of id, low byte first, then a
    // length and the text. 02 00 00 00 03 "bin" gives id 2 and name "bin".
    void LoadBinary(engine::BinaryReader& br) override {
        id = br.ReadInt32();
        name = br.ReadString();
    }
};

}  // namespace

RTTR_REGISTRATION {
    engine::reflect::Class<TankRow>("Tests.TankRow")
        .Constructible()
        .Field("id", &TankRow::id)
        .Field("name", &TankRow::name);
}

namespace fs = std::filesystem;

// Tables through the resources folder, the folder set by "TessorAsset".
class LoadResourceTest : public engine::test::EngineTest {
protected:
    fs::path root;
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("tables-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Resources" / "Data");
        engine::Application::SetDataPath(root.string());
        Tessor::ResourcesMa::loadType = Tessor::PD::ELoadType::Resource;
        // The second line ends in a carriage return and line feed, and the test expects exactly
        // "Data/", so the carriage return must not end up in the path.
        Write("Resources/TessorAsset.txt", "UIDefineClass=UI\nOrmPath=Data/\r\n");
        Write("Resources/Data/Tank.csv", "id:int,name:string\n1,csv\n");
        // The namesake binary table holds another record, so the test sees which file loaded.
        Write("Resources/Data/Tank.bytes", std::string("\x02\x00\x00\x00\x03"
                                                       "bin",
                                                       8));
    }
    void TearDown() override {
        Database::CfgMa::readTxtPath = "Assets/zemAsset/CSV/";
        Database::CfgMa::isReadByte = true;
        engine::Resources::UnloadAll();
        EngineTest::TearDown();
        engine::Application::SetDataPath("");
        fs::remove_all(root);
    }
    void Write(const std::string& rel, const std::string& content) {
        std::ofstream(root / rel, std::ios::binary) << content;
    }
};

TEST_F(LoadResourceTest, BothFormsFromTheFolderOfTheStartUpText) {
    Tessor::InitTessorTools::InitTessorAsset();
    EXPECT_EQ(Database::CfgMa::readTxtPath, "Data/");
    Database::CfgMa::Dic<TankRow> dic;
    Database::CfgMa::LoadResource<TankRow>("Tank", dic);
    ASSERT_EQ(dic.count(2), 1u);
    EXPECT_EQ(dic[2]->name, "bin");
    // The dictionary still holds record 2 here. A size of 1 after the second load shows that
    // loading replaces the old records instead of adding to them.
    Database::CfgMa::isReadByte = false;
    Database::CfgMa::LoadResource<TankRow>("Tank", dic);
    ASSERT_EQ(dic.size(), 1u);
    EXPECT_EQ(dic[1]->name, "csv");

    Database::CfgMa::LoadResource<TankRow>("Missing", dic);
    EXPECT_TRUE(log->Contains("Not Find TextAsset Resource: Missing", engine::LogType::Log));
    EXPECT_EQ(dic.size(), 1u);
}
