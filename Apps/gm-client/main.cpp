// gm-client: the desktop end of a running game's GM console.
//   gm-client --host 127.0.0.1 --port 9098            interactive (history with libedit)
//   gm-client --log --send "@Conveyor:speed" --wait 2  send, wait, exit
//   gm-client --script check.gm  (or: gm-client < check.gm)
//                                                      run a script, checking what comes back
// Interactive lines: a plain line runs as a command; ":log" switches log
// forwarding; ":say TEXT" sends a text; ":quit" leaves.
#include <CLI/CLI.hpp>
#include <cstdlib>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "Apps/gm-client/GmScript.h"
#include "Apps/gm-client/GmSession.h"
#include "TessorCode/GM/WebGMJson.h"

#ifdef GM_HAVE_LIBEDIT
#include <editline/readline.h>
#endif

using Tessor::WebGMJson;

namespace {

bool ReadLine(std::string& out) {
#ifdef GM_HAVE_LIBEDIT
    char* line = readline("gm> ");
    if (!line) return false;
    out = line;
    if (!out.empty()) add_history(line);
    free(line);
    return true;
#else
    std::cout << "gm> " << std::flush;
    return static_cast<bool>(std::getline(std::cin, out));
#endif
}

// Returns false when the session should end.
bool RunLine(GmSession& s, const std::string& line) {
    if (line.empty()) return true;
    if (line == ":quit") return false;
    if (line == ":log") return s.Send(WebGMJson::SwitchLog, "");
    if (line.rfind(":say", 0) == 0 && (line.size() == 4 || line[4] == ' '))
        return s.Send(WebGMJson::Say, line.size() > 5 ? line.substr(5) : "");
    if (line[0] == ':') {
        std::cerr << "gm-client: unknown command " << line << " (:log, :say TEXT, :quit)\n";
        return true;
    }
    return s.Send(WebGMJson::RunCode, line);
}

bool StdinIsPipeOrFile() {
    struct stat st {};
    return fstat(STDIN_FILENO, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISREG(st.st_mode));
}

int RunInteractive(const std::string& host, int port, const std::string& token);

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Desktop end of the game's GM console"};
    std::string host = "127.0.0.1";
    int port = 9098;
    std::vector<std::string> sends;
    bool switchLog = false;
    double waitSeconds = -1;
    app.add_option("--host", host, "address of the game's console");
    app.add_option("--port", port, "port of the game's console")->check(CLI::Range(1, 65535));
    app.add_option("--send", sends, "send LINE as a command (repeatable); runs without a terminal");
    app.add_flag("--log", switchLog, "switch log forwarding; runs without a terminal");
    app.add_option("--wait", waitSeconds, "seconds to print forwarded lines before exiting")
        ->check(CLI::NonNegativeNumber);
    std::string scriptPath;
    app.add_option("--script", scriptPath,
                   "run the entries of FILE (standard input is read the same way when it is not a terminal)");
    std::string token;
    app.add_option(
        "--token", token,
        "present TOKEN first, as a console listening beyond loopback asks (default: TANK_GM_TOKEN)");
    CLI11_PARSE(app, argc, argv);
    if (token.empty()) {
        if (const char* env = std::getenv("TANK_GM_TOKEN")) token = env;
    }

    const bool sendMode = !sends.empty() || switchLog || waitSeconds >= 0;
    // Standard input holds script entries when it is not a terminal; beside the
    // options, only a pipe or a file is read (not a device such as /dev/null).
    const bool stdinScript =
        scriptPath.empty() && !isatty(STDIN_FILENO) && (!sendMode || StdinIsPipeOrFile());
    if (!sendMode && scriptPath.empty() && !stdinScript) return RunInteractive(host, port, token);

    // Everything runs as one script: --log, each --send, the script's entries, --wait.
    std::vector<GmScriptEntry> entries;
    if (switchLog) entries.push_back(GmScript::Option(GmScriptEntry::Kind::Log, "--log", ""));
    for (const auto& line : sends)
        entries.push_back(GmScript::Option(GmScriptEntry::Kind::Command, "--send " + line, line));
    std::string error;
    const std::string name = scriptPath.empty() ? "standard input" : scriptPath;
    if (!scriptPath.empty() || stdinScript) {
        std::vector<GmScriptEntry> read;
        bool parsed = false;
        if (scriptPath.empty()) {
            parsed = GmScript::Parse(std::cin, name, read, error);
        } else {
            std::ifstream file(scriptPath, std::ios::binary);
            if (!file) {
                std::cerr << "gm-client: cannot read the script " << scriptPath << ": "
                          << std::strerror(errno) << "\n";
                return 1;
            }
            parsed = GmScript::Parse(file, name, read, error);
        }
        if (!parsed) {
            std::cerr << "gm-client: " << error << "\n";
            return 1;
        }
        entries.insert(entries.end(), read.begin(), read.end());
    }
    if (waitSeconds > 0) {
        GmScriptEntry wait = GmScript::Option(GmScriptEntry::Kind::Wait, "--wait", "");
        wait.seconds = waitSeconds;
        entries.push_back(wait);
    }
    GmSession session;
    if (!session.Connect(host, static_cast<uint16_t>(port), 5.0, token)) return 1;
    session.StartReader();
    const bool ok = GmScript::Run(session, entries, error);
    session.Close();
    if (!ok) {
        std::cerr << "gm-client: " << error << "\n";
        return 1;
    }
    return 0;
}

namespace {

int RunInteractive(const std::string& host, int port, const std::string& token) {
    GmSession session;
    if (!session.Connect(host, static_cast<uint16_t>(port), 5.0, token)) return 1;
    session.StartReader();
    std::cout << "connected to " << host << ":" << port << " (:log, :say TEXT, :quit)\n";
    std::string line;
    while (!session.closedByGame() && ReadLine(line)) {
        if (!RunLine(session, line)) break;
    }
    session.Close();
    return 0;
}

}  // namespace
