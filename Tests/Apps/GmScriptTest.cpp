// gm-client scripts against a real headless game on a loopback port.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Net/TcpListener.h"
#include "Tests/Support/ReadFile.h"

#if defined(TANK_RACE_BIN) && defined(GM_CLIENT_BIN)

// Handed to posix_spawn, so a variable set with setenv before StartGame reaches the game.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exactly as given, including the invalid UTF-8 that one test writes.
// The stream closes on return, so the file is complete before a client opens it.
void Write(const fs::path& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

// A port nothing listens on right now.
uint16_t FreePort() {
    // Port 0 lets the system choose a free port, which localPort reports once the listener has
    // started. The probe stops before returning, so the game can bind that port.
    engine::TcpListener probe("127.0.0.1", 0);
    probe.Start();
    const uint16_t port = probe.localPort();
    probe.Stop();
    return port;
}

// What one client run left behind. The status stays -1 unless the command ended by exiting.
struct ClientRun {
    int status = -1;
    std::string out, err;
};

// Gives each test its own folder and at most one game process. A test calls StartGame, then Client
// as often as it needs, and TearDown stops whatever still runs.
class GmScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folders.
        dir = fs::temp_directory_path() / ("gm-script-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The game writes game.out into the folder, so it has to end before the folder is removed.
        StopGame();
        fs::remove_all(dir);
    }

    // Starts a headless game paced to the wall clock with its console on `port`,
    // and waits until its first frame has run (the console listens from then on).
    void StartGame(bool reaccept, const std::vector<std::string>& extra = {}) {
        port = FreePort();
        std::vector<std::string> args = {TANK_RACE_BIN,
                                         "--headless",
                                         "--realtime",
                                         "--seconds",
                                         "90",
                                         "--data",
                                         std::string(TANK_SOURCE_DIR) + "/Assets",
                                         "--gm-port",
                                         std::to_string(port)};
        if (reaccept) args.push_back("--gm-reaccept");
        args.insert(args.end(), extra.begin(), extra.end());
        // The pointers refer to the strings inside `args`, so `args` must not change from here on.
        // The null pointer marks the end of the list for posix_spawn.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string out = (dir / "game.out").string();
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The order matters: descriptor 1 is opened on the file first, then 2 is made a copy of
        // it, so both streams land in game.out.
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        ASSERT_EQ(posix_spawn(&game, TANK_RACE_BIN, &fa, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        // Polls 600 times with 50 ms between, about 30 seconds, for the line that shows the race
        // has begun.
        for (int i = 0; i < 600; ++i) {
            if (engine::test::ReadWholeFile(out).find("countdown: 3") != std::string::npos) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        FAIL() << "the game did not start: " << engine::test::ReadWholeFile(out);
    }
    void StopGame() {
        // Makes a second call harmless, as when a test stops the game itself and TearDown follows.
        // It also matters because kill with process id 0 would signal the whole process group of
        // the test.
        if (game <= 0) return;
        kill(game, SIGTERM);
        int st = 0;
        // Waiting reaps the child and guarantees that game.out has its final content when the
        // caller reads it.
        waitpid(game, &st, 0);
        game = 0;
    }
    // Runs gm-client with `args` (and standard input from `stdinFile` when given).
    ClientRun Client(const std::string& args, const std::string& stdinFile = "/dev/null") {
        const fs::path out = dir / "client.out", err = dir / "client.err";
        // The line goes through the shell, so callers must quote arguments that contain spaces.
        // With the default /dev/null the client meets the end of its input at once.
        const std::string cmd = std::string(GM_CLIENT_BIN) + " " + args + " < " + stdinFile + " > " +
                                out.string() + " 2> " + err.string();
        ClientRun r;
        const int st = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code; WEXITSTATUS has a meaning only
        // when WIFEXITED holds.
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        // The next call overwrites both files, so their text is copied into the result now.
        r.out = engine::test::ReadWholeFile(out);
        r.err = engine::test::ReadWholeFile(err);
        return r;
    }
    std::string Port() const { return "--port " + std::to_string(port); }

    fs::path dir;
    pid_t game = 0;
    uint16_t port = 0;
};

const std::string kExample = std::string(TANK_SOURCE_DIR) + "/examples/gm/race-conveyor.gm";

}  // namespace

// A console that asks for a token runs nothing of a tool without it; a tool with
// it is served, and a failed command is answered while the next ones still run.
TEST_F(GmScriptTest, ATokenGuardedConsoleServesTheToolWithTheTokenPastAFailedCommand) {
    setenv("TANK_GM_TOKEN", "t0ken-for-test", 1);
    StartGame(true, {"--gm-listen", "127.0.0.1"});
    // The game received its environment when it was spawned. Unsetting the variable here keeps the
    // clients from inheriting it, so a client has the token only when its command line passes one.
    unsetenv("TANK_GM_TOKEN");
    // This client sends no token and its result is ignored. The script below shows the effect:
    // speed still reads 4, so neither this 9 nor the malformed "abc" was applied.
    Client(Port() + " --send '@Conveyor:speed = 9' --wait 0.5");
    const fs::path script = dir / "token.gm";
    Write(script,
          ":log\n:expect 手机开启监听日志\n@Conveyor:speed = abc\n"
          ":expect ^GM console: the command failed: Input string was not in a correct format\\.$\n"
          "@Conveyor:speed\n:expect ^字段:4$\n@Conveyor:speed = 6.5\n:expect ^设置成功: 6.5$\n");
    const ClientRun r = Client(Port() + " --token t0ken-for-test --script " + script.string());
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    // Stopped before the output is read, so the text checked below is complete.
    StopGame();
    const std::string game = engine::test::ReadWholeFile(dir / "game.out");
    EXPECT_NE(game.find("the tool's first message was not the console's token"), std::string::npos) << game;
    EXPECT_EQ(game.find("t0ken-for-test"), std::string::npos);
}

// Forwarded lines may be any length: a pattern searches a 200,000-character line
// (a regular expression that recursed per character overflowed the client's stack).
TEST_F(GmScriptTest, AnExpectationSearchesAVeryLongForwardedLine) {
    StartGame(false);
    const fs::path script = dir / "long.gm";
    // The pattern is anchored at both ends, so the whole line has to match and not just a part of
    // it.
    Write(script, ":log\n:expect 手机开启监听日志\n:say " + std::string(200000, 'a') +
                      "\n:expect ^收到服务器发送过来的消息: a+$\n");
    const ClientRun r = Client(Port() + " --script " + script.string());
    // Cut to 300 characters so that a failure does not print the huge line.
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 300);
}

// The clients share one game, so their order matters: speed starts at 4, the example sets it to
// 6.5, the failing script still finds 6.5, and the last client sets 3.
TEST_F(GmScriptTest, ScriptsRunInTurnOnAGameThatReaccepts) {
    StartGame(true);
    // The documented pipe beside options.
    const std::string pipe = "printf '@Conveyor:speed\\n' | gm-client --port 9098 --log --wait 1";
    // The command must stand in the documentation word for word, so what runs below is the
    // documented line with only the program and the port swapped.
    ASSERT_NE(engine::test::ReadWholeFile(std::string(TANK_SOURCE_DIR) + "/docs/gm-console.md")
                  .find("`" + pipe + "`"),
              std::string::npos);
    std::string cmd = pipe;
    // 9 is the length of "gm-client", and the 4 in the next step is that of "9098".
    cmd.replace(cmd.find("gm-client"), 9, GM_CLIENT_BIN);
    cmd.replace(cmd.find("9098"), 4, std::to_string(port));
    const std::string pipeOut = (dir / "pipe.out").string();
    // The shell reports the status of a pipeline's last command, so this checks the client and not
    // printf.
    ASSERT_EQ(std::system((cmd + " > " + pipeOut + " 2>&1").c_str()), 0)
        << engine::test::ReadWholeFile(pipeOut);
    EXPECT_NE(engine::test::ReadWholeFile(pipeOut).find("字段:4\n"), std::string::npos)
        << engine::test::ReadWholeFile(pipeOut);

    // The documented example: forwarding on, a designer value set and read back.
    ClientRun ok = Client(Port() + " --script " + kExample);
    EXPECT_EQ(ok.status, 0) << ok.out << ok.err;
    // The two lines are searched as one string, so nothing may come between the confirmation and
    // the value read back.
    EXPECT_NE(ok.out.find("设置成功: 6.5\n字段:6.5\n"), std::string::npos) << ok.out;

    // An expectation that does not hold fails the script at its line.
    Write(dir / "fail.gm",
          "# the value set above stays\n:log\n@Conveyor:speed\n:expect ^字段:4$ 1\n:say never\n");
    ClientRun bad = Client(Port() + " --script " + (dir / "fail.gm").string());
    EXPECT_EQ(bad.status, 1) << bad.out << bad.err;
    EXPECT_NE(bad.err.find("line 4 (:expect ^字段:4$ 1): no forwarded line matched within 1 s"),
              std::string::npos)
        << bad.err;
    EXPECT_NE(bad.out.find("字段:6.5"), std::string::npos) << bad.out;

    // A script piped in on standard input, by the third tool in a row.
    Write(dir / "piped.gm", ":log\n:say piped\n:expect 收到服务器发送过来的消息: piped\n");
    // Without --script, the commands come from the redirected standard input.
    ClientRun piped = Client(Port(), (dir / "piped.gm").string());
    EXPECT_EQ(piped.status, 0) << piped.out << piped.err;

    // Piped entries beside the options run after --log and --send, before --wait.
    Write(dir / "beside.gm", "@Conveyor:speed\n:expect ^字段:3$ 2\n");
    ClientRun beside =
        Client(Port() + " --log --send \"@Conveyor:speed = 3\" --wait 0.2", (dir / "beside.gm").string());
    EXPECT_EQ(beside.status, 0) << beside.out << beside.err;
    EXPECT_NE(beside.out.find("设置成功: 3\n字段:3\n"), std::string::npos) << beside.out;
}

TEST_F(GmScriptTest, WithoutReacceptTheSecondToolIsToldAndFails) {
    StartGame(false);
    ClientRun first = Client(Port() + " --script " + kExample);
    EXPECT_EQ(first.status, 0) << first.out << first.err;
    ClientRun second = Client(Port() + " --script " + kExample);
    // Any failure status will do here; the message on standard error tells the reason.
    EXPECT_NE(second.status, 0);
    EXPECT_NE(second.err.find("serves its first tool only"), std::string::npos) << second.err;
}

TEST_F(GmScriptTest, BadInputGivesOneClearMessageAndFailure) {
    port = FreePort();  // nothing listens here
    Write(dir / "utf8.gm", ":log\n\xff\xfe bad\n");
    Write(dir / "regex.gm", ":log\n:expect ([a-z 2\n");
    Write(dir / "wait.gm", ":wait soon\n");
    Write(dir / "ok.gm", ":log\n");
    struct Case {
        std::string args, message;
    };
    // The faulty scripts must report their own error although the port refuses connections, so the
    // client has to check a script before it connects. Only the valid ok.gm gets as far as the
    // refusal.
    const std::vector<Case> cases = {
        {"--script " + (dir / "utf8.gm").string(), "line 2 (\xEF\xBF\xBD\xEF\xBF\xBD bad): not valid UTF-8"},
        {"--script " + (dir / "regex.gm").string(), "line 2 (:expect ([a-z 2): invalid regular expression"},
        {"--script " + (dir / "wait.gm").string(), "line 1 (:wait soon): :wait needs a number of seconds"},
        {"--script " + (dir / "missing.gm").string(), "cannot read the script"},
        {"--script " + (dir / "ok.gm").string(), "Connection refused"},
    };
    // Each of the two invalid bytes in utf8.gm shows up as one U+FFFD, the bytes EF BF BD, in the
    // quoted line.
    for (const Case& c : cases) {
        ClientRun r = Client(Port() + " " + c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        // One message: a single line on standard error.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(GmScriptTest, TheDocumentationShowsTheExampleScript) {
    const std::string doc = engine::test::ReadWholeFile(std::string(TANK_SOURCE_DIR) + "/docs/gm-console.md");
    const std::string script = engine::test::ReadWholeFile(kExample);
    // An empty string is found in any text, so without this check an unreadable example would
    // pass.
    ASSERT_FALSE(script.empty());
    EXPECT_NE(doc.find(script), std::string::npos);
}

#endif
