// Numbers as the player and the server read them, and text lengths as the input rules count them.

#include <gtest/gtest.h>

#include "core/format.h"

namespace vd {
namespace {

TEST(Format, GeneralFormatWithSevenSignificantDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {250, "250"},        {12.5, "12.5"},          {0.1f, "0.1"},  // a float's 0.1 shows as 0.1
        {100, "100"},        {1234567, "1234567"},    {-3, "-3"},
        {0, "0"},            {-0.0, "0"},             {1.0 / 3, "0.3333333"},
        {99.99f, "99.99"},   {12345678, "1.234568e+07"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
}

TEST(Format, CommissionKeepsFifteenDigits) {
    EXPECT_EQ(FormatCommission(250.0 / 100 * 5), "12.5");
    EXPECT_EQ(FormatCommission(0.1 + 0.2), "0.3");  // 0.30000000000000004 to 15 digits
    EXPECT_EQ(FormatCommission(33.0 / 100 * 5), "1.65");
    EXPECT_EQ(FormatCommission(1.0 / 3), "0.333333333333333");
}

TEST(Format, Utf16LengthCountsCodeUnits) {
    const struct {
        std::string_view text;
        std::size_t units;
    } cases[] = {
        {"", 0},
        {"9876543210", 10},
        {"₹", 1},                     // three bytes, one unit
        {"१२३४५६७८९०", 10},           // Devanagari digits: 30 bytes
        {"😀", 2},                    // above the basic plane: a surrogate pair
        {"a\xff" "b", 3},             // a byte that starts nothing
        {"\xe2\x82", 2},              // a sequence cut short
        {"\xc0\xaf", 2},              // an overlong form is no character
        {"\xed\xa0\x80", 3},          // an encoded surrogate is no character
    };
    for (const auto& c : cases) EXPECT_EQ(Utf16Length(c.text), c.units) << c.text;
}

TEST(Format, PercentEncodeLeavesOnlyUnreservedCharacters) {
    const struct {
        std::string_view text;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"Hello!! Vandoro", "Hello%21%21%20Vandoro"},
        {"(+91)9000000000", "%28%2B91%299000000000"},
        {"a&b=c#d?e/f", "a%26b%3Dc%23d%3Fe%2Ff"},  // nothing can add a key or end the query
        {"AZaz09-._~", "AZaz09-._~"},
        {"₹5", "%E2%82%B95"},                       // UTF-8 bytes, one by one
        {"100%", "100%25"},
    };
    for (const auto& c : cases) EXPECT_EQ(PercentEncode(c.text), c.encoded) << c.text;
}

}  // namespace
}  // namespace vd
