#include "engine/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vd {
namespace {

std::string AsText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(Base64, Rfc4648VectorsBothWays) {
    const struct { const char* plain; const char* encoded; } cases[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Encode(std::string_view(c.plain)), c.encoded) << c.plain;
        auto decoded = Base64Decode(c.encoded);
        ASSERT_TRUE(decoded) << c.encoded;
        EXPECT_EQ(AsText(*decoded), c.plain);
    }
}

TEST(Base64, EveryByteValueRoundTrips) {
    std::vector<std::uint8_t> all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
    for (std::size_t len : {255u, 256u, 254u}) {  // the three tail lengths
        std::vector<std::uint8_t> bytes(all.begin(), all.begin() + len);
        const std::string text = Base64Encode(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        auto back = Base64Decode(text);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, bytes);
    }
    // "+" and "/" are the alphabet's last two symbols.
    EXPECT_EQ(Base64Encode(std::vector<std::uint8_t>{0xFB, 0xFF}), "+/8=");
}

TEST(Base64, LineBreaksAreSkipped) {
    const struct { const char* text; const char* plain; } cases[] = {
        {"Zm9v\r\nYmFy", "foobar"},
        {"Zm9v\nYmFy\n", "foobar"},
        {"Zm\n9vYg=\r\n=", "foob"},
        {"\r\n", ""},
    };
    for (const auto& c : cases) {
        auto decoded = Base64Decode(c.text);
        ASSERT_TRUE(decoded) << c.text;
        EXPECT_EQ(AsText(*decoded), c.plain);
    }
}

TEST(Base64, MalformedTextIsRejected) {
    const char* cases[] = {
        "Zm9v YmFy",   // a space
        "Zm9v\tYmFy",  // a tab
        " Zm9v",       // leading blank
        "Zm9",         // short group
        "Zm9vY",       // one character over a group
        "Zg",          // padding left out
        "Zg=",         // padding cut short
        "Z===",        // too much padding
        "====",
        "Zg==Zg==",    // data after the padding
        "Zm=v",        // "=" inside a group
        "Zg===",       // a fifth character after padding
        "Zm9v-_8=",    // the URL-safe alphabet
        "Zm9v\x80YmFy",
    };
    for (const char* text : cases) EXPECT_FALSE(Base64Decode(text)) << '"' << text << '"';
    EXPECT_FALSE(Base64Decode(std::string_view("Zm\0v", 4)));  // NUL in the middle
}

TEST(Base64, UnusedLowBitsOfLastGroupAreIgnored) {
    // "Zh==" carries the bits of "f" plus a stray low bit; decoders commonly accept it.
    auto decoded = Base64Decode("Zh==");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(AsText(*decoded), "f");
}

}  // namespace
}  // namespace vd
