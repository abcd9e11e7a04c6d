#pragma once
// The one-time password's text message as the SMS gateway's send API takes it: one form POST
// with the fields "apikey", "numbers", "message" and "sender", in that order. The message is
// URL-encoded here, before the form encodes the body, so it travels encoded twice; the
// gateway expects it so.

#include <string>
#include <string_view>

#include "engine/device.h"

namespace vd {

// Seconds the gateway has to answer; after that the request counts as failed.
inline constexpr double kSmsTimeoutSeconds = 15;

// The text the player reads on the phone.
std::string SmsMessage(int code);

// The form of the request for `code` to the ten-digit `number`.
HttpClient::Form SmsRequestForm(std::string_view apiKey, std::string_view number, int code);

// A form value's URL encoding: letters, digits and "-._~" stay, a space becomes "+", every
// other byte becomes %XX.
std::string FormEscape(std::string_view text);

// The gateway's answer made fit for one log line: the code and the key masked wherever they
// appear, control characters blanked, at most a few hundred bytes.
std::string LoggableAnswer(std::string_view answer, int code, std::string_view apiKey);

}  // namespace vd
