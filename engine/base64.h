#pragma once
// Standard Base64 (the RFC 4648 alphabet with "+" and "/", "=" padding).
//
// Decoding is strict about content and lenient only about line breaks: CR and LF are skipped
// wherever they appear (encoders that wrap lines write them), anything else outside the alphabet
// — spaces, tabs, "-", "_", a stray "=" — makes the whole text invalid, as does a length that is
// not a whole number of four-character groups once line breaks are gone. Unused low bits of the
// last group are ignored, as most decoders do.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

std::string Base64Encode(std::span<const std::uint8_t> bytes);
std::string Base64Encode(std::string_view bytes);

// The decoded bytes, or nullopt when `text` is not valid Base64. Empty text decodes to no bytes.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace vd
