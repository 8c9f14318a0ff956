/*
 * Carries one answer from a handler to the network layer; the static functions build the common
 * shapes.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace server {

struct HttpResponse {
    int status = 200;
    // Suits Json, Success and Error; the other builders and file downloads set their own type.
    std::string contentType = "application/json";
    std::string body;
    // A list and not a map: order is kept and a name may repeat.
    std::vector<std::pair<std::string, std::string>> headers;
    bool closeConnection = false;

    static HttpResponse Json(int status, const nlohmann::ordered_json& body);
    // {"status":200,"data":data}
    static HttpResponse Success(const nlohmann::ordered_json& data);
    // {"status":status,"reason_code":reasonCode,"status_message":message}
    static HttpResponse Error(int status, int reasonCode, const std::string& message);
    static HttpResponse Text(int status, std::string text);
    static HttpResponse Html(int status, std::string html);
};

}  // namespace server
