#pragma once
// The service's own reading pages, plain HTML that any browser shows: the rules of the game in
// the six languages of the app ("/pages/rules/?lang=da"; an unknown or missing language gets
// English), the change log ("/pages/changes"), the privacy policy ("/pages/privacy") and the
// terms of use ("/pages/terms"). The app's settings name these addresses.

#include "server/service/HttpResponse.h"

#include <optional>
#include <string>

namespace server {

struct HttpRequest;

class Pages {
public:
    static constexpr const char* kPrefix = "/pages/";

    // The page at the request's path, or nothing for an address under /pages/ that names none.
    static std::optional<HttpResponse> Serve(const HttpRequest& request);

    // The rules page in a language code ("en", "da", "nl", "se", "no", "de"); English otherwise.
    static std::string Rules(const std::string& lang);
    static std::string ChangeLog();
    static std::string Privacy();
    static std::string Terms();
};

}  // namespace server
