#pragma once
// The secrets of an end-to-end session, searched for in every log both programs wrote: their
// standard output and error and the log files in their data folders.

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace vd::test {

struct Secret {
    std::string what;   // "the one-time code", ...
    std::string value;
};

// Every *.log, *.err and *.out file under `folder`; fails the test when a secret is in one, or
// when fewer than `atLeast` logs with lines in them were found (a scan of nothing proves nothing).
inline void ExpectNoSecretInLogs(const std::filesystem::path& folder, const std::vector<Secret>& secrets,
                                 int atLeast) {
    int scanned = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".log" && ext != ".err" && ext != ".out")) continue;
        const std::string text = ReadFile(entry.path());
        scanned += !text.empty();
        for (const Secret& s : secrets) {
            ASSERT_FALSE(s.value.empty()) << s.what;
            // A secret of digits only counts where no digit borders it (a code inside a longer number is not it).
            const std::regex alone("(^|[^0-9])" + s.value + "([^0-9]|$)");
            const bool digits = s.value.find_first_not_of("0123456789") == std::string::npos;
            const bool found = digits ? std::regex_search(text, alone) : text.find(s.value) != std::string::npos;
            EXPECT_FALSE(found) << s.what << " is in " << entry.path().filename();
        }
    }
    EXPECT_GE(scanned, atLeast) << "logs found under " << folder;
}

}  // namespace vd::test
