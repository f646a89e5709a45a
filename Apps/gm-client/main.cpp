// gm-client: the desktop end of a running game's GM console.
//   gm-client --host 127.0.0.1 --port 9098            interactive (history with libedit)
//   gm-client --send "Player.speed=5" --log --wait 2   scripted: send, wait, exit
// Interactive lines: a plain line runs as a command; ":log" switches log
// forwarding; ":say TEXT" sends a text; ":quit" leaves.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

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
    CLI11_PARSE(app, argc, argv);

    GmSession session;
    if (!session.Connect(host, static_cast<uint16_t>(port), 5.0)) return 1;
    session.StartReader();

    const bool scripted = !sends.empty() || switchLog || waitSeconds >= 0;
    if (scripted) {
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
