/*
 * Builds the form that asks the SMS gateway to text a login code, and prepares the gateway's reply
 * for the log. SmsRequestForm takes its text from SmsMessage and passes it through FormEscape,
 * while LoggableAnswer works apart from them on the reply. The functions keep no state between
 * calls, so their order does not matter.
 */
#include "account/sms_request.h"

namespace vd {
namespace {

constexpr std::size_t kMaxLoggedAnswer = 300;

void MaskAll(std::string& text, std::string_view secret, std::string_view mask) {
    // An empty secret would be found at every position, and the loop would insert masks without
    // end.
    if (secret.empty()) return;
    // The search resumes behind the inserted mask, so replaced text is not scanned again.
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + mask.size()))
        text.replace(at, secret.size(), mask);
}

}  // namespace

std::string SmsMessage(int code) {
    return "Hii Vandoro user your OTP is " + std::to_string(code) + " Please Enter & Login Porvanel";
}

HttpClient::Form SmsRequestForm(std::string_view apiKey, std::string_view number, int code) {
    return {
        {"apikey", std::string(apiKey)},
        {"numbers", "91" + std::string(number)},
        {"message", FormEscape(SmsMessage(code))},
        {"sender", "KARVEN"},
    };
}

std::string FormEscape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, a byte such as 0xE9 would be negative and the shift below would
        // index before kHex.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // High four bits first: "&" is 0x26 and becomes %26.
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string LoggableAnswer(std::string_view answer, int code, std::string_view apiKey) {
    // Masked before it is cut, so no part of a secret is left at the cut.
    std::string line(answer);
    MaskAll(line, apiKey, "(key)");
    // The key goes first: if it contained the code's digits, masking the code earlier would break
    // it up and the key would no longer be found.
    MaskAll(line, std::to_string(code), "******");
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    if (line.size() > kMaxLoggedAnswer) {
        line.resize(kMaxLoggedAnswer);
        line += "...";
    }
    return line;
}

}  // namespace vd
