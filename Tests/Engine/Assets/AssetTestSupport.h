/*
 * Gives a test its own directory as the application's data path and removes it afterwards. SetUp
 * makes the directory before it points the engine there, and the writers return full paths that
 * can go straight to the loaders or be matched against log text. TearDown runs the other way:
 * bundles and resources go first, the files last.
 */
#pragma once
// A temporary data folder for asset tests, with helpers that write plain
// files and zip bundles into it.
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "Engine/Assets/Addressables.h"
#include "Engine/Assets/AssetBundle.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/Application.h"
#include "Tests/Support/EngineTest.h"

namespace engine::test {

class AssetTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // mkdtemp fills in the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char tmpl[] = "/tmp/assets-test-XXXXXX";
        dataDir = mkdtemp(tmpl);
        Application::SetDataPath(dataDir);
        Addressables::ReloadCatalog();
    }
    void TearDown() override {
        AssetBundle::UnloadAllAssetBundles(true);
        Resources::UnloadAll();
        EngineTest::TearDown();
        Application::SetDataPath({});
        // With an error code, remove_all reports a failure here instead of throwing out of
        // TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // Writes `content` to dataDir/relative, creating folders.
    std::string WriteFile(const std::string& relative, const std::string& content) {
        std::filesystem::path p = std::filesystem::path(dataDir) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    std::string WriteResource(const std::string& relative, const std::string& content) {
        return WriteFile("Resources/" + relative, content);
    }

    // Writes a zip file whose entries are `files` (name → content).
    std::string WriteZip(const std::string& relative, const std::map<std::string, std::string>& files) {
        std::filesystem::path p = std::filesystem::path(dataDir) / relative;
        std::filesystem::create_directories(p.parent_path());
        int err = 0;
        zip_t* z = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        EXPECT_NE(z, nullptr);
        for (auto& [name, content] : files) {
            // The last argument of zip_source_buffer hands this block to libzip, which frees it,
            // so it must come from malloc. The data is read as late as zip_close. The extra byte
            // keeps the size above zero for empty content.
            void* copy = std::malloc(content.size() + 1);
            std::memcpy(copy, content.data(), content.size());
            zip_source_t* src = zip_source_buffer(z, copy, content.size(), 1);
            EXPECT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8), 0);
        }
        EXPECT_EQ(zip_close(z), 0);
        return p.string();
    }

    std::string dataDir;
};

}  // namespace engine::test
