/*
 * Gives each test its own data folder and puts the static state of ResourcesMa back to a known
 * start. SetUp builds the folders and points the engine at them, tests add plain files or zip
 * bundles through the write helpers, and TearDown unloads the assets before it deletes the folder.
 * The ASSERT macros in the helpers leave only the helper, so the calling test runs on after a
 * failure there.
 */
#pragma once
// Test fixture for resource loading: a private data folder with a resources
// folder and a bundle folder, files written by the tests themselves.
#include <zip.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "Engine/Assets/AssetBundle.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/Application.h"
#include "TessorCode/Resources/ResourcesMa.h"
#include "Tests/Support/EngineTest.h"

namespace Tessor::test {

namespace fs = std::filesystem;

class ResourceTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The counter separates tests within one process and the process id separates test
        // processes running side by side.
        static int counter = 0;
        root = fs::temp_directory_path() /
               ("tessor-res-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(root);
        fs::create_directories(root / "Assets" / "Resources");
        engine::Application::SetDataPath((root / "Assets").string());
        // The order matters: the data path is set first, then the paths are reset, and only after
        // that is TestABPath read for bundleDir.
        ResourcesMa::ResetPaths();
        // These tables are static and outlive a test. Without clearing them, a path registered by
        // one test would be found by the next.
        ResourcesMa::memoryABNameDic.clear();
        ResourcesMa::allObjectDic.clear();
        ResourcesMa::globalPathABDic.clear();
        ResourcesMa::loadType = PD::ELoadType::Resource;
        ResourcesMa::isResourcesAsync = false;
        bundleDir = fs::path(ResourcesMa::TestABPath);
        fs::create_directories(bundleDir);
    }
    void TearDown() override {
        engine::AssetBundle::UnloadAllAssetBundles(true);
        engine::Resources::UnloadAll();
        EngineTest::TearDown();
        engine::Application::SetDataPath("");
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    static void WriteFile(const fs::path& file, const std::string& content) {
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the caller loads it.
        std::ofstream(file, std::ios::binary) << content;
    }
    // A resources-folder file: "Texts/Hello.txt".
    void WriteResource(const std::string& relative, const std::string& content) {
        WriteFile(root / "Assets" / "Resources" / relative, content);
    }
    // A zip bundle in the TestAB bundle folder.
    void WriteBundle(const std::string& name, const std::map<std::string, std::string>& entries) {
        std::string path = (bundleDir / name).string();
        int err = 0;
        zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(za, nullptr);
        for (const auto& [entry, content] : entries) {
            // The last argument 0 means libzip neither copies nor frees the buffer. It reads the
            // data in zip_close, so the map must stay alive until then.
            zip_source_t* src = zip_source_buffer(za, content.data(), content.size(), 0);
            ASSERT_GE(zip_file_add(za, entry.c_str(), src, ZIP_FL_OVERWRITE), 0);
        }
        ASSERT_EQ(zip_close(za), 0);
    }

    // A bundle whose one entry is stored uncompressed and then damaged: the
    // archive opens and lists it, reading it back fails its CRC check.
    void WriteCorruptBundle(const std::string& name, const std::string& entry) {
        const std::string payload = "PAYLOAD-THAT-WILL-BE-DAMAGED";
        std::string path = (bundleDir / name).string();
        int err = 0;
        zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(za, nullptr);
        zip_source_t* src = zip_source_buffer(za, payload.data(), payload.size(), 0);
        zip_int64_t index = zip_file_add(za, entry.c_str(), src, ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0);
        // Stored entries keep their bytes as they are. In a deflated entry the search for the
        // payload below would find nothing.
        ASSERT_EQ(zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0), 0);
        ASSERT_EQ(zip_close(za), 0);
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        size_t at = bytes.find(payload);
        ASSERT_NE(at, std::string::npos);
        // A file stream needs a seek between reading and writing. Overwriting the first 'P' with
        // 'X' keeps every length and offset, so only the checksum stops matching.
        f.seekp(static_cast<std::streamoff>(at));
        f.put('X');
    }

    fs::path root;
    fs::path bundleDir;
};

}  // namespace Tessor::test
