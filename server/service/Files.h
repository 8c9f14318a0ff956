#pragma once

#include <optional>
#include <string>

#include "server/service/HttpRequest.h"
#include "server/service/HttpResponse.h"
#include "server/service/ServiceConfig.h"
#include "server/store/AccountStore.h"
#include "server/store/Database.h"

namespace server {

// Uploaded pictures: PUT /api/v1/files/userPictures/<name> and GET /downloader/<cloudLocation>.
// The bytes live under <dataDir>/files/ in files named by random ids, so no uploaded name ever
// becomes part of a disk path.
class Files {
public:
    static constexpr const char* kUploadPrefix = "/api/v1/files/";
    static constexpr const char* kDownloadPrefix = "/downloader/";

    Files(store::Database& database, store::AccountStore& accounts, const ServiceConfig& config);

    HttpResponse Upload(const HttpRequest& request, const std::string& ownerId);
    // callerId: the profile of a valid session on the request, if any.
    HttpResponse Download(const HttpRequest& request, const std::optional<std::string>& callerId);

    // "<ownerId>/userPictures/<name, every byte outside A-Z a-z 0-9 - _ ~ percent-encoded>"
    static std::string CloudLocation(const std::string& ownerId, const std::string& folder,
                                     const std::string& name);
    // "image/png", "image/jpeg", or nullopt for anything else.
    static std::optional<std::string> SniffImage(const std::string& bytes);
    // The location in its canonical form, however the client encoded it; nullopt if malformed.
    static std::optional<std::string> CanonicalLocation(const std::string& rawLocation);

    std::string FilesDir() const { return config_.dataDir + "/files"; }
    void RemoveDiskFile(const std::string& diskPath) const;

private:
    store::Database& database_;
    store::AccountStore& accounts_;
    const ServiceConfig& config_;
};

}  // namespace server
