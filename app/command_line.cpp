/*
 * Turns the program's arguments into a CommandLine by declaring the options with CLI11, each bound
 * to a variable that the parse fills in. Rules on single values and most rules between options are
 * attached to the declarations; the remaining ones are checked after the parse. The result holds
 * either a filled line or an exit status with which the program ends at once.
 */
#include "app/command_line.h"

#include <cmath>
#include <ostream>

#include <CLI/CLI.hpp>

namespace vd {

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CommandLine line;
    // Parsed into a plain number first and copied to the optional field later, so that leaving the
    // option out stays distinct from giving 0, which ends the program after its first frame.
    double quitAfter = 0;
    CLI::App app{"Vandoro: online Ludo with tournaments, private rooms and a roulette table", "vandoro"};
    app.add_option("--config", line.configFile, "settings file (TOML)")->type_name("FILE");
    app.add_option("--server", line.serverUrl, "game server, ws://HOST:PORT or wss://HOST:PORT")->type_name("URL");
    app.add_option("--data-dir", line.dataDir, "stored preferences, device identifier and log")->type_name("DIR");
    app.add_flag("--headless", line.headless, "no window and no audio device; 60 frames a second");
    app.add_option("--script", line.script, "automation commands, one a line; - reads standard input")
        ->type_name("FILE");
    app.add_option("--dump-scene", line.dumpScene, "write the scene as JSON when the program ends")
        ->type_name("FILE");
    app.add_option("--screenshot", line.screenshot, "write a PNG of the window when the program ends")
        ->type_name("FILE");
    auto* quit = app.add_option("--quit-after", quitAfter, "end after this many seconds of real time")
                     ->type_name("SECONDS")
                     ->check(CLI::NonNegativeNumber);
    auto* autoplay = app.add_flag("--autoplay", line.autoplay,
                                  "play by itself: sign in, quick play, roll, move, and again after each match (with --script, "
                                  "the script finds the tables)");
    app.add_option("--phone", line.phone, "the ten-digit mobile number --autoplay signs in with (with --autoplay only)")
        ->type_name("NUMBER")
        ->check(CLI::Validator(
            [](const std::string& number) {
                // Both tests are needed: "12345" has only digits but fails on length, and
                // "12345abcde" has ten characters but fails on the letters.
                const bool ok = number.size() == 10 && number.find_first_not_of("0123456789") == std::string::npos;
                // For CLI11 an empty string means the value passed; other text is the error
                // message.
                return ok ? std::string() : std::string("expected ten digits");
            },
            ""));
    app.add_option("--log-level", line.logLevel, "debug (also every event received), info, warn, error or off")
        ->type_name("LEVEL")
        ->check(CLI::IsMember({"debug", "info", "warn", "error", "off"}))
        ->capture_default_str();

    // Giving both --replay and --autoplay is a usage error, in whichever order they come.
    auto* replay = app.add_option("--replay", line.replay, "play a match record back on the board; connects to nothing")
                       ->type_name("FILE")
                       ->excludes(autoplay);
    // The lower bound keeps the speed above zero, because the frame pacer divides its period by
    // it: at 2, a frame lasts 1/120 s.
    app.add_option("--replay-speed", line.replaySpeed, "with --replay: times the recorded pace")
        ->type_name("N")
        ->needs(replay)
        ->check(CLI::Range(0.01, 1000.0));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also reports --help by throwing, with code 0. Its other codes are folded into the
        // one usage status.
        const int code = app.exit(e, out, err);
        return {std::nullopt, code == 0 ? kExitOk : kExitUsage};
    }
    // Checked here rather than by the parser, whose note would run into the option's line of help.
    if (!line.phone.empty() && !line.autoplay) {
        err << "--phone: needs --autoplay\n";
        return {std::nullopt, kExitUsage};
    }
    if (quit->count() > 0) {
        // NaN would make the loop's comparison with the clock false every time, so the program
        // would not end by time; infinity would never be reached either.
        if (!std::isfinite(quitAfter)) {
            err << "--quit-after: expected a number of seconds\n";
            return {std::nullopt, kExitUsage};
        }
        line.quitAfter = quitAfter;
    }
    return {std::move(line), kExitOk};
}

}  // namespace vd
