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
    EnvVar(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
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
    const char* name_;
    bool had_ = false;
    std::string old_;
};

}  // namespace

TEST(ApplicationTest, DataPathPrefersSetPathThenEnvironmentThenBesideTheExecutable) {
    {
        EnvVar data("TANK_DATA", nullptr);
        // The test executable sits in <build>/bin, two levels below the source tree.
        fs::path expected =
            fs::weakly_canonical(fs::path(Application::executableDir()) / ".." / ".." / "Assets");
        if (fs::is_directory(expected)) {
            EXPECT_EQ(Application::dataPath(), expected.string());
        } else {
            EXPECT_EQ(Application::dataPath(), (fs::current_path() / "Assets").string());
        }
    }
    {
        EnvVar data("TANK_DATA", "/somewhere/Assets/");
        EXPECT_EQ(Application::dataPath(), "/somewhere/Assets");
        Application::SetDataPath("/explicit/Assets");
        EXPECT_EQ(Application::dataPath(), "/explicit/Assets");
        Application::SetDataPath({});
        EXPECT_EQ(Application::dataPath(), "/somewhere/Assets");
    }
}

TEST(ApplicationTest, PersistentDataPathIsCreatedOnDemand) {
    char tmpl[] = "/tmp/app-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    fs::path dir = tmpl;
    {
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
