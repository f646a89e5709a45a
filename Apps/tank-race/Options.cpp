/*
 * Turns the command line into Options and RaceToolOptions with CLI11, or into an exit status when
 * the run should end. Options are bound by reference to fields, so the parse writes into the
 * caller's structs. What a bound field cannot hold, such as whether an option was given at all, is
 * worked out after the parse. The window's size goes through a local string, which is split into
 * width and height once it has been accepted.
 */
#include "Apps/tank-race/Options.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "Engine/Net/HttpClient.h"

namespace {

// A plain number of seconds, 0 or more (CLI11's own range check would print
// the largest double as the upper bound).
CLI::Validator Seconds() {
    // A validator returns an empty string to accept the text; anything else is the error message
    // shown to the user.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // strtod sets errno on overflow but does not clear it, so an old ERANGE would refuse a
            // good number. "5s" fails because end stops at the 's', and "inf" parses but fails
            // isfinite.
            errno = 0;
            char* end = nullptr;
            double v = std::strtod(text.c_str(), &end);
            if (text.empty() || end == text.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
                return "'" + text + "' is not a number of seconds";
            if (v < 0.0) return "'" + text + "' is negative (0 runs until quit)";
            if (v > 1e7) return "'" + text + "' is more than 10000000 seconds";
            return {};
        },
        "", "Seconds");
}

// An http(s) URL without credentials: a password given on the command line
// would end up in log lines and error messages.
CLI::Validator ReportUrl() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // Credentials are looked for before the URL is parsed, and both messages print the
            // redacted form, so a password is not echoed back.
            if (engine::HttpClient::HasCredentials(text))
                return "URLs with credentials (user:password@) are refused: " +
                       engine::HttpClient::Redacted(text);
            engine::HttpClient::Url u;
            if (!engine::HttpClient::ParseUrl(text, u))
                return "not an http(s) URL: " + engine::HttpClient::Redacted(text);
            return {};
        },
        "", "ReportUrl");
}

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& o, RaceToolOptions& tools) {
    CLI::App app{"tank-race: the tank racing game"};
    // Options inherit these defaults when they are added, so this must come before the first
    // add_option. The help then shows each field's initial value, except where default_str("")
    // blanks it, as for --seconds.
    app.option_defaults()->always_capture_default();
    // What is wrong in one line, then the usage.
    app.failure_message([](const CLI::App* a, const CLI::Error& e) {
        return "tank-race: " + std::string(e.what()) + "\n\n" + a->help();
    });
    app.add_flag("--headless", o.headless, "Run without a window, on the null backends (null audio)");
    app.add_flag("--autoplay", o.autoplay, "A pilot taps for the player");
    app.add_option(
           "--seconds", o.seconds,
           "Simulated seconds to run (0: until quit, Ctrl+C or SIGTERM). Default: a headless run ends 3 s "
           "after the player's outcome (300 s at most), a window stays 120 s")
        ->type_name("S")
        ->check(Seconds())
        ->default_str("");
    app.add_option("--seed", o.seed, "Seed of the random numbers")->type_name("N");
    app.add_option("--data", o.data, "The Assets folder (default: TANK_DATA, else the project's Assets)")
        ->type_name("DIR")
        ->check(CLI::Validator(CLI::ExistingDirectory).description(""));
    app.add_option("--scene", o.scene, "Scene to play: a name of Assets/Scenes, or a scene file (FILE.json)")
        ->type_name("NAME|FILE");
    app.add_option("--gm-port", o.gmPort, "Place the remote GM console on this port (0: none)")
        ->type_name("P")
        ->check(CLI::Range(0, 65535));
    app.add_flag("--gm-reaccept", o.gmReaccept,
                 "After the GM tool disconnects, serve the next one (default: only the first)");
    app.add_option("--gm-listen", o.gmListen,
                   "Let the GM console listen on this address (default 127.0.0.1); beyond loopback the "
                   "tools must present the token in TANK_GM_TOKEN")
        ->type_name("ADDR");
    app.add_option("--report-url", o.reportUrl, "Post error reports to this address")
        ->type_name("URL")
        ->check(ReportUrl());
    app.add_option("--summary", o.summary, "Write the race's result as JSON to this file")->type_name("FILE");
    app.add_option("--screenshot", o.screenshot, "Save a PNG of the last frame")->type_name("FILE");
    // The option keeps a reference to this string, so it has to outlive app.parse.
    std::string size = "720x1280";
    app.add_option("--size", size, "The window's size in pixels (portrait 9:16 by default)")
        ->type_name("WxH")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                int w = 0, h = 0;
                char rest = 0;
                // The trailing %c catches leftovers: "720x1280" converts two items and passes,
                // "720x1280p" converts three and "720" only one, so both are refused.
                if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w < 16 || h < 16 ||
                    w > 8192 || h > 8192)
                    return "'" + text + "' is not a size WxH (16 to 8192 pixels each way)";
                return {};
            },
            "", "WindowSize"));
    app.add_flag("--realtime", o.realtime, "Pace a headless run to the wall clock");
    app.add_flag("--verbose", o.verbose, "Print the game's information lines and the start-up phases too");
    app.add_flag("--debug-draw", o.debugDraw, "Draw the developer lines (rays, sweeps) over the scene");
    AddRaceToolOptions(app, tools);
    try {
        app.parse(argc, argv);
        // The count tells an explicit "--seconds 120" from the untouched default of 120, which the
        // value alone cannot.
        o.secondsGiven = app.count("--seconds") > 0;
        // Both numbers are sure to be read here: the text is either the default or has passed the
        // check above.
        std::sscanf(size.c_str(), "%dx%d", &o.width, &o.height);
        o.seedGiven = app.count("--seed") > 0;
        o.sceneGiven = app.count("--scene") > 0;
    } catch (const CLI::CallForHelp& e) {
        // The help exceptions derive from ParseError, so their handlers must come first, or --help
        // would end with the usage status.
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // exit() prints the failure message; its own CLI11 code is dropped in favour of the one
        // documented status.
        app.exit(e);
        return kExitUsage;
    }
    return std::nullopt;
}
