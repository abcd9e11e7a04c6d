// Opening addresses: how BROWSER becomes commands, that an address always stays one argument
// of a program started without a shell, and what the log may show of it.

#include "platform/desktop/url_opener.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"
#include "tests/support/temp_dir.h"

namespace vd {
namespace {

using Argv = std::vector<std::string>;
using test::ReadFile;
using test::TempDir;
using test::WaitUntil;

constexpr const char* kUrl = "https://pay.example.test/p?a=1&b=two words";

TEST(DesktopUrlOpener, BrowserVariableBecomesCommandsTriedInOrder) {
    const std::string u = kUrl;
    const Argv xdg = {"xdg-open", u};
    const struct { const char* browser; std::vector<Argv> expected; } cases[] = {
        {"", {xdg}},
        {"firefox", {{"firefox", u}, xdg}},
        {"firefox --new-tab %s", {{"firefox", "--new-tab", u}, xdg}},
        {"opener --url=%s --twice=%s", {{"opener", "--url=" + u, "--twice=" + u}, xdg}},
        {"first:second %s", {{"first", u}, {"second", u}, xdg}},
        {"::lynx  -dump\t%s::", {{"lynx", "-dump", u}, xdg}},
        {"show 100%% %s", {{"show", "100%", u}, xdg}},
        {"literal %%s", {{"literal", "%s", u}, xdg}},
        {"   ", {xdg}},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopUrlOpener::Commands(c.browser, u), c.expected) << c.browser;
}

// A stand-in browser that writes its arguments, one a line, to a file.
struct FakeBrowser {
    TempDir dir;
    std::filesystem::path out = dir / "argv";
    std::filesystem::path script =
        dir.Write("browser", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + out.string() +
                                 ".tmp\"\nmv \"" + out.string() + ".tmp\" \"" + out.string() + "\"\n",
                  true);

    std::vector<std::string> Arguments() const {
        std::vector<std::string> args;
        std::string text = ReadFile(out);
        for (std::size_t start = 0; start < text.size();) {
            const auto end = text.find('\n', start);
            args.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return args;
    }
};

TEST(DesktopUrlOpener, AddressStaysOneArgumentWhateverItHolds) {
    FakeBrowser browser;
    const std::string marker = (browser.dir / "injected").string();
    const std::string url = "https://x.test/a b;rm -rf /;touch " + marker + "?q=$(touch " + marker + ")&r=`touch " +
                            marker + "`|touch " + marker + "'\"";
    DesktopUrlOpener(browser.script.string() + " --flag %s").OpenURL(url);
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(browser.out); }));
    EXPECT_EQ(browser.Arguments(), (std::vector<std::string>{"--flag", url}));
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(DesktopUrlOpener, CommandThatCannotStartFallsThroughToTheNext) {
    FakeBrowser browser;
    DesktopUrlOpener("/nonexistent/browser %s:" + browser.script.string()).OpenURL(kUrl);
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(browser.out); }));
    EXPECT_EQ(browser.Arguments(), std::vector<std::string>{kUrl});
}

// With no program at all (no BROWSER entry starts, no xdg-open), the caller hears so and the
// log keeps the address whole, for the player to copy it from there too.
TEST(DesktopUrlOpener, NoProgramToOpenAnAddressIsReportedWithTheWholeAddress) {
    const char* path = std::getenv("PATH");
    const std::string savedPath = path ? path : "";
    setenv("PATH", "/nonexistent", 1);
    std::vector<std::string> lines;
    log::SetCapture([&](std::string_view, std::string_view line) { lines.emplace_back(line); });
    const bool opened = DesktopUrlOpener("/nonexistent/browser").OpenURL("http://127.0.0.1:3000/terms?x=1");
    log::SetCapture(nullptr);
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_FALSE(opened);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("http://127.0.0.1:3000/terms?x=1"), std::string::npos) << lines.back();
}

TEST(DesktopUrlOpener, OnlyAddressesWithASchemeAreOpened) {
    FakeBrowser browser;
    std::vector<std::string> lines;
    log::SetCapture([&](std::string_view, std::string_view line) { lines.emplace_back(line); });
    DesktopUrlOpener opener(browser.script.string());
    for (const char* bad : {"--new-window=/etc/passwd", "-rf", "pay.example.test/p", "", ":x", "1http://x"})
        opener.OpenURL(bad);
    opener.OpenURL("whatsapp://send?phone=919000000000&text=hi");  // a scheme of its own is fine
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(browser.out); }));
    log::SetCapture(nullptr);
    EXPECT_EQ(browser.Arguments(), std::vector<std::string>{"whatsapp://send?phone=919000000000&text=hi"});
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("not opened") != std::string::npos; }),
              6);
}

TEST(DesktopUrlOpener, LogShowsSchemeAndHostOnly) {
    const struct { const char* url; const char* logged; } cases[] = {
        {"https://pay.example.test/pay?mobile=9123456789&amount=100", "https://pay.example.test"},
        {"https://user:secret@host.test:8443/x", "https://host.test"},
        {"http://[::1]:3000/probe", "http://[::1]"},
        {"whatsapp://send?phone=91900&text=Room 5", "whatsapp://send"},
        {"mailto:someone@example.test", "mailto:"},
        {"no address", "(no address)"},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlForLog(c.url), c.logged) << c.url;

    FakeBrowser browser;
    std::vector<std::string> lines;
    log::SetCapture([&](std::string_view, std::string_view line) { lines.emplace_back(line); });
    DesktopUrlOpener(browser.script.string()).OpenURL("https://u:pw@pay.example.test/p?otp=482913");
    log::SetCapture(nullptr);
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("482913"), std::string::npos) << line;
        EXPECT_EQ(line.find("u:pw"), std::string::npos) << line;
    }
    EXPECT_NE(lines.back().find("pay.example.test"), std::string::npos);
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(browser.out); }));
}

}  // namespace
}  // namespace vd
