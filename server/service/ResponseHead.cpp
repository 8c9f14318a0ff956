/*
 * Writes an answer's head as text in two stages. The first only looks for reasons to return
 * nullopt, so no partial head is ever returned; the second appends the status line and the fields.
 * The order of the fields is part of the result, since it has to match what Beast writes.
 */
#include "server/service/ResponseHead.h"

#include <boost/beast/http/status.hpp>

#include <array>
#include <cctype>
#include <charconv>
#include <string_view>

namespace server {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for negative values, which a plain char may hold.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool Padded(std::string_view value) {
    auto space = [](char c) { return c == ' ' || c == '\t'; };
    // The empty test comes first because front and back are undefined on an empty view.
    return !value.empty() && (space(value.front()) || space(value.back()));
}

void AddField(std::string& head, std::string_view name, std::string_view value) {
    head.append(name);
    head.append(": ");
    head.append(value);
    head.append("\r\n");
}

}  // namespace

std::optional<std::string> ResponseHead(const HttpResponse& response, unsigned version, bool keepAlive) {
    const int status = response.status;
    // 1xx, 204 and 304 lose their Content-Length in Beast; the service sends none of them here.
    if (status < 200 || status > 999 || status == 204 || status == 304) return std::nullopt;
    // The version is ten times the major number plus the minor, so 11 means HTTP/1.1.
    if (version != 10 && version != 11) return std::nullopt;
    static constexpr std::array<std::string_view, 6> kFixed = {
        "Server", "Content-Type", "Cache-Control", "X-Content-Type-Options", "Connection", "Content-Length"};
    if (Padded(response.contentType)) return std::nullopt;
    for (std::size_t i = 0; i < response.headers.size(); ++i) {
        const auto& [name, value] = response.headers[i];
        if (name.empty() || Padded(value)) return std::nullopt;
        for (std::string_view fixed : kFixed) {
            if (SameName(name, fixed)) return std::nullopt;
        }
        // Compares each name with the ones before it, ignoring case. An answer with two Set-Cookie
        // headers, for example, returns nullopt.
        for (std::size_t j = 0; j < i; ++j) {
            if (SameName(name, response.headers[j].first)) return std::nullopt;
        }
    }

    std::string head;
    head.reserve(160 + response.contentType.size() + response.headers.size() * 64);
    head.append(version == 10 ? "HTTP/1.0 " : "HTTP/1.1 ");
    // Room for the 20 digits of the largest 64-bit number. to_chars writes no terminating zero, so
    // the end pointer alone marks the length.
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, status);
    head.append(digits, end);
    head.push_back(' ');
    auto reason = boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(status));
    head.append(reason.data(), reason.size());
    head.append("\r\n");
    AddField(head, "Server", "quibbix-server");
    AddField(head, "Content-Type", response.contentType);
    AddField(head, "Cache-Control", "no-store");
    AddField(head, "X-Content-Type-Options", "nosniff");
    for (const auto& [name, value] : response.headers) AddField(head, name, value);
    // Beast keeps an HTTP/1.1 connection open unless told, and an HTTP/1.0 one only when told.
    const bool open = keepAlive && !response.closeConnection;
    // HTTP/1.1 kept open and HTTP/1.0 closed are the defaults and get no field. When
    // closeConnection is set, an HTTP/1.1 answer says close even if keepAlive is true.
    if (version == 11 && !open) AddField(head, "Connection", "close");
    if (version == 10 && open) AddField(head, "Connection", "keep-alive");
    end = std::to_chars(digits, digits + sizeof digits, response.body.size()).ptr;
    AddField(head, "Content-Length", std::string_view(digits, static_cast<std::size_t>(end - digits)));
    head.append("\r\n");
    return head;
}

}  // namespace server
