#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "Engine/Core/Application.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for the scope of a test.
class EnvVar {
public:
    // A null value unsets the variable, which is not the same as setting it to an empty string;
    // had_ keeps that difference for the destructor.
    EnvVar(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        // Copied at once, because a later setenv or unsetenv may invalidate the pointer from
        // getenv.
        if (had_) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvVar() {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Not copied, so the name must outlive this object; string literals do.
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// Works in another folder for the scope of a test.
class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
    ~ScopedWorkingFolder() { fs::current_path(old_); }

private:
    fs::path old_;
};

}  // namespace

TEST(ApplicationTest, DataPathPrefersSetPathThenEnvironmentThenBesideTheExecutable) {
    {
        EnvVar data("TANK_DATA", nullptr);
        // The test executable sits in <build>/bin, the build folder inside the
        // project or anywhere else: the project's Assets is found beside it (the
        // build links it there) or above it, whatever the working folder.
        fs::path found = Application::dataPath();
        EXPECT_TRUE(fs::is_directory(found / "Scenes")) << found;
        bool besideOrAbove = false;
        for (fs::path dir = Application::executableDir(); !dir.empty() && dir != dir.parent_path();
             dir = dir.parent_path()) {
            std::error_code ec;
            besideOrAbove = besideOrAbove || fs::equivalent(dir / "Assets", found, ec);
        }
        EXPECT_TRUE(besideOrAbove) << found << " for " << Application::executableDir();
        // Where the build folder is does not matter: from elsewhere the same Assets is found.
        ScopedWorkingFolder elsewhere(fs::temp_directory_path());
        EXPECT_EQ(Application::dataPath(), found.string());
    }
    {
        EnvVar data("TANK_DATA", "/somewhere/Assets/");
        EXPECT_EQ(Application::dataPath(), "/somewhere/Assets");
        Application::SetDataPath("/explicit/Assets");
        EXPECT_EQ(Application::dataPath(), "/explicit/Assets");
        Application::SetDataPath({});
        EXPECT_EQ(Application::dataPath(), "/somewhere/Assets");
    }
    {
        // Relative settings become absolute: paths built on them stay right.
        EnvVar data("TANK_DATA", "rel/Assets");
        EXPECT_EQ(Application::dataPath(), (fs::current_path() / "rel/Assets").string());
        Application::SetDataPath("other/./Assets");
        EXPECT_EQ(Application::dataPath(), (fs::current_path() / "other/Assets").string());
        Application::SetDataPath({});
    }
}

TEST(ApplicationTest, PersistentDataPathIsCreatedOnDemand) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char tmpl[] = "/tmp/app-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    fs::path dir = tmpl;
    {
        // Neither a nor b exists yet, so the call has to create both levels.
        EnvVar env("TANK_PERSISTENT_DIR", (dir / "a" / "b").c_str());
        EXPECT_EQ(Application::persistentDataPath(), (dir / "a" / "b").string());
        EXPECT_TRUE(fs::is_directory(dir / "a" / "b"));
    }
    {
        EnvVar env("TANK_PERSISTENT_DIR", nullptr);
        EnvVar xdg("XDG_DATA_HOME", dir.c_str());
        EXPECT_EQ(Application::persistentDataPath(), (dir / "tank-race").string());
        EXPECT_TRUE(fs::is_directory(dir / "tank-race"));
    }
    {
        // With both variables unset, the path falls back to .local/share under HOME.
        EnvVar env("TANK_PERSISTENT_DIR", nullptr);
        EnvVar xdg("XDG_DATA_HOME", nullptr);
        EnvVar home("HOME", dir.c_str());
        EXPECT_EQ(Application::persistentDataPath(), (dir / ".local" / "share" / "tank-race").string());
    }
    fs::remove_all(dir);
}

TEST(ApplicationTest, FactsAndQuitFlag) {
    EXPECT_EQ(Application::platform(), "LinuxPlayer");
    EXPECT_EQ(Application::version(), "1.0");
    EXPECT_EQ(Application::productName(), "tank-race");
    char host[256] = {};
    // The last byte stays zero, so the name is terminated even if it is cut short.
    gethostname(host, sizeof host - 1);
    EXPECT_EQ(Application::deviceName(), host);
    EXPECT_FALSE(Application::deviceName().empty());

    Application::ClearQuitRequest();
    EXPECT_FALSE(Application::quitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
    Application::ClearQuitRequest();
    Application::SetPlaying(true);
    EXPECT_TRUE(Application::isPlaying());
    Application::SetPlaying(false);
    EXPECT_FALSE(Application::isPlaying());
}
