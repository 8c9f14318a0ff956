/*
 * Builds the service's answers in their few shapes: JSON documents, the success and error
 * envelopes, plain text and HTML pages. Error goes through Json, while Success assembles its
 * envelope as text.
 */
#include "server/service/HttpResponse.h"

namespace server {

HttpResponse HttpResponse::Json(int status, const nlohmann::ordered_json& body) {
    HttpResponse response;
    response.status = status;
    // -1 selects compact output. With the `replace` handler, invalid UTF-8 in a string becomes
    // U+FFFD; the default handler would throw while the answer is being built.
    response.body = body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return response;
}

// The text of {"status":200,"data":data} as dump() writes it, without copying data into a
// second document first.
HttpResponse HttpResponse::Success(const nlohmann::ordered_json& data) {
    HttpResponse response;
    response.status = 200;
    response.body = "{\"status\":200,\"data\":";
    response.body += data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    response.body += '}';
    return response;
}

HttpResponse HttpResponse::Error(int status, int reasonCode, const std::string& message) {
    // ordered_json keeps insertion order, so the fields appear in the order assigned here.
    nlohmann::ordered_json body;
    body["status"] = status;
    body["reason_code"] = reasonCode;
    body["status_message"] = message;
    return Json(status, body);
}

HttpResponse HttpResponse::Text(int status, std::string text) {
    HttpResponse response;
    response.status = status;
    response.contentType = "text/plain; charset=utf-8";
    response.body = std::move(text);
    return response;
}

// The markup goes out as given, without escaping.
HttpResponse HttpResponse::Html(int status, std::string html) {
    HttpResponse response;
    response.status = status;
    response.contentType = "text/html; charset=utf-8";
    response.body = std::move(html);
    // Lets a page use inline styles and post forms to its own origin; scripts, images and other
    // loaded content are blocked, so a page needing them needs a wider policy.
    response.headers.emplace_back("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'");
    response.headers.emplace_back("X-Frame-Options", "DENY");
    return response;
}

}  // namespace server
