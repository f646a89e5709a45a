// gm-client: the desktop end of a running game's GM console.
//   gm-client --host 127.0.0.1 --port 9098            interactive (history with libedit)
//   gm-client --send "@Conveyor:speed" --log --wait 2  send, wait, exit
//   gm-client --script check.gm  (or: gm-client < check.gm)
//                                                      run a script, checking what comes back
// Interactive lines: a plain line runs as a command; ":log" switches log
// forwarding; ":say TEXT" sends a text; ":quit" leaves.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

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
    CLI11_PARSE(app, argc, argv);

    const bool sendMode = !sends.empty() || switchLog || waitSeconds >= 0;
    if (!scriptPath.empty() || (!sendMode && !isatty(STDIN_FILENO))) {
        if (sendMode) {
            std::cerr << "gm-client: --script does not go with --send, --log or --wait\n";
            return 1;
        }
        std::vector<GmScriptEntry> entries;
        std::string error;
        const std::string name = scriptPath.empty() ? "standard input" : scriptPath;
        bool parsed = false;
        if (scriptPath.empty()) {
            parsed = GmScript::Parse(std::cin, entries, error);
        } else {
            std::ifstream file(scriptPath, std::ios::binary);
            if (!file) {
                std::cerr << "gm-client: cannot read the script " << scriptPath << ": "
                          << std::strerror(errno) << "\n";
                return 1;
            }
            parsed = GmScript::Parse(file, entries, error);
        }
        if (!parsed) {
            std::cerr << "gm-client: " << name << ": " << error << "\n";
            return 1;
        }
        GmSession session;
        if (!session.Connect(host, static_cast<uint16_t>(port), 5.0)) return 1;
        session.StartReader();
        const bool ok = GmScript::Run(session, entries, error);
        session.Close();
        if (!ok) {
            std::cerr << "gm-client: " << name << ": " << error << "\n";
            return 1;
        }
        return 0;
    }

    GmSession session;
    if (!session.Connect(host, static_cast<uint16_t>(port), 5.0)) return 1;
    session.StartReader();

    if (sendMode) {
        bool ok = true;
        if (switchLog) ok = session.Send(WebGMJson::SwitchLog, "") && ok;
        for (const auto& line : sends) ok = ok && session.Send(WebGMJson::RunCode, line);
        if (waitSeconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(waitSeconds));
        session.Close();
        return ok ? 0 : 1;
    }

    std::cout << "connected to " << host << ":" << port << " (:log, :say TEXT, :quit)\n";
    std::string line;
    while (!session.closedByGame() && ReadLine(line)) {
        if (!RunLine(session, line)) break;
    }
    session.Close();
    return 0;
}
