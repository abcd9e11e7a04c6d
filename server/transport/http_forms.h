#pragma once
// What the HTTP areas share: form and query decoding, HTML escaping, the loopback test, and
// the few page shapes they answer with.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/transport/transport.h"

namespace vd::server {

// %XX escapes decoded and, when `plusIsSpace`, '+' read as a blank. nullopt for a broken escape.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace = true);

// application/x-www-form-urlencoded (also a URL's query): key=value pairs in their order.
using Form = std::vector<std::pair<std::string, std::string>>;
std::optional<Form> ParseForm(std::string_view body);
// The first value of `key`; nullopt when absent.
std::optional<std::string> FormValue(const Form& form, std::string_view key);

std::string HtmlEscape(std::string_view text);

// 127.0.0.0/8, ::1, or 127.x mapped into IPv6.
bool IsLoopbackAddress(std::string_view address);
// A Host header naming this machine: "localhost", a 127.x address or "[::1]", with or without
// a port. A web page elsewhere that rebinds its own name to 127.0.0.1 still sends its name.
bool IsLoopbackHost(std::string_view host);

// A small HTML page with `title` and a body of ready-made HTML.
Response HtmlPage(int status, std::string_view title, std::string_view bodyHtml);
Response JsonResponse(int status, std::string body);

}  // namespace vd::server

namespace vd::server {

// Who may use a route. ThisMachine: a loopback peer whose Host header names the loopback host;
// anyone else gets 403 "forbidden" and one log line.
enum class Reach { Anyone, ThisMachine };
bool FromThisMachine(const Request& request);

// One row of an HTTP area's table of routes.
template <class Area>
struct RouteRow {
    const char* method;
    const char* path;
    Response (Area::*handler)(const Request&);
    Reach reach = Reach::Anyone;
};

}  // namespace vd::server
