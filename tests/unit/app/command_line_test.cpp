// The command line of `vandoro`.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/command_line.h"

namespace vd {
namespace {

// Feeds argument lists to ParseCommandLine in-process and checks the parsed options, the exit
// status and the printed text. Parse puts the program name in front, as a real argv has it, and
// gives the parser string streams, so nothing reaches the terminal. A result either carries a line
// to run with or has none, and then exitStatus says how the program should end. The tests cover
// every option at once, the defaults, rejected usage and the help text.
ParsedCommandLine Parse(std::vector<const char*> args, std::string* out = nullptr, std::string* err = nullptr) {
    args.insert(args.begin(), "vandoro");
    std::ostringstream o, e;
    auto parsed = ParseCommandLine(static_cast<int>(args.size()), args.data(), o, e);
    if (out) *out = o.str();
    if (err) *err = e.str();
    return parsed;
}

TEST(CommandLine, EveryOption) {
    const auto parsed = Parse({"--config", "c.toml", "--server", "ws://h:1", "--data-dir", "/tmp/d", "--headless",
                               "--script", "-", "--dump-scene", "s.json", "--screenshot", "s.png", "--quit-after",
                               "2.5", "--autoplay", "--phone", "9876543210", "--log-level", "debug"});
    // ASSERT rather than EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(parsed.line);
    const CommandLine& c = *parsed.line;
    EXPECT_EQ(c.configFile, "c.toml");
    EXPECT_EQ(c.serverUrl, "ws://h:1");
    EXPECT_EQ(c.dataDir, "/tmp/d");
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(c.script, "-");
    EXPECT_EQ(c.dumpScene, "s.json");
    EXPECT_EQ(c.screenshot, "s.png");
    ASSERT_TRUE(c.quitAfter);
    EXPECT_DOUBLE_EQ(*c.quitAfter, 2.5);
    EXPECT_TRUE(c.autoplay);
    EXPECT_EQ(c.phone, "9876543210");
    EXPECT_EQ(c.logLevel, "debug");
}

TEST(CommandLine, NothingGivenMeansWindowAndNoLimit) {
    const auto parsed = Parse({});
    ASSERT_TRUE(parsed.line);
    EXPECT_FALSE(parsed.line->headless);
    // An absent limit is an empty optional, which keeps it apart from a given limit of 0.
    EXPECT_FALSE(parsed.line->quitAfter);
    EXPECT_TRUE(parsed.line->script.empty());
    EXPECT_TRUE(parsed.line->dataDir.empty());
    EXPECT_FALSE(parsed.line->autoplay);
    EXPECT_TRUE(parsed.line->phone.empty());
    EXPECT_EQ(parsed.line->logLevel, "info");
}

TEST(CommandLine, BadUsageEndsWithStatusTwo) {
    // Each row has to fail on its own. "inf" and "nan" are spellings that common number parsers
    // accept, so they need a check of their own. "98765o3210" is ten characters long with a letter
    // o in sixth place, so counting characters is not enough to refuse it.
    const std::vector<std::vector<const char*>> bad = {
        {"--bogus"},
        {"--config"},                 // no value
        {"--quit-after", "soon"},
        {"--quit-after", "-1"},
        {"--quit-after", "inf"},
        {"--quit-after", "nan"},
        {"stray"},                    // no positional arguments
        {"--headless", "--headless=maybe"},
        {"--autoplay", "--phone", "98765"},        // not ten digits
        {"--autoplay", "--phone", "98765432101"},
        {"--autoplay", "--phone", "98765o3210"},
        {"--phone", "9876543210"},                 // the number is for self-play only
        {"--log-level", "loud"},
    };
    for (const auto& args : bad) {
        // The last argument names the row in a failure message, so a row must not be empty.
        SCOPED_TRACE(args.back());
        std::string err;
        const auto parsed = Parse(args, nullptr, &err);
        EXPECT_FALSE(parsed.line);
        EXPECT_EQ(parsed.exitStatus, kExitUsage);
        EXPECT_FALSE(err.empty());
    }
}

TEST(CommandLine, HelpEndsWithStatusZero) {
    std::string out;
    const auto parsed = Parse({"--help"}, &out);
    // Help gives no line either, just like bad usage. The exit status is what tells the two apart.
    EXPECT_FALSE(parsed.line);
    EXPECT_EQ(parsed.exitStatus, kExitOk);
    EXPECT_NE(out.find("--quit-after"), std::string::npos);
    // Each option's line reads as words: the value's name stands apart from what follows it.
    std::istringstream lines(out);
    std::string phone;
    for (std::string l; std::getline(lines, l);)
        if (l.find("--phone") != std::string::npos) phone = l;
    // The trailing space in the pattern is part of the check: the value's name must be followed by
    // a gap.
    EXPECT_NE(phone.find("--phone NUMBER "), std::string::npos) << phone;
    EXPECT_EQ(phone.find("NUMBER:"), std::string::npos) << phone;
    EXPECT_NE(out.find("--log-level"), std::string::npos);
}

}  // namespace
}  // namespace vd
