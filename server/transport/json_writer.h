#pragma once
// Writing the JSON objects the server sends. Keys are the protocol's literals; values are
// escaped. Amounts go out as JSON numbers of rupees (12.5), as the client reads them.
//
//   std::string data = JsonObject().Text("status", "yes").Money("chips", paise).Close();

#include <cstdint>
#include <string>
#include <string_view>

#include "net/json.h"
#include "server/store/money.h"

namespace vd::server {

class JsonObject {
public:
    JsonObject() { out_.reserve(128); out_ += '{'; }

    JsonObject& Text(std::string_view key, std::string_view value) {
        Key(key);
        net::AppendJsonString(out_, value);
        return *this;
    }
    JsonObject& Int(std::string_view key, std::int64_t value) {
        Key(key);
        out_ += std::to_string(value);
        return *this;
    }
    JsonObject& Money(std::string_view key, Paise amount) {
        Key(key);
        out_ += RupeesText(amount);
        return *this;
    }
    // The object's text; the writer is spent afterwards.
    std::string Close() {
        out_ += '}';
        return std::move(out_);
    }

private:
    void Key(std::string_view key) {
        if (out_.size() > 1) out_ += ',';
        out_ += '"';
        out_ += key;
        out_ += "\":";
    }
    std::string out_;
};

}  // namespace vd::server
