/*
 * Stores uploaded PNG and JPEG pictures and serves them back by location. An upload is checked
 * first, then its bytes go to a temporary file that is renamed into place, and the database rows
 * are written last, once the file is complete. A download goes the other way: the location in the
 * URL is brought to the form that uploads store, the row found with it gives the disk path, and
 * the access row decides who may read. Both directions must therefore encode the name in the same
 * way.
 */
#include "server/service/Files.h"

#include <spdlog/spdlog.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/service/ImageDecoder.h"
#include "server/service/Params.h"
#include "server/service/ReasonCodes.h"
#include "server/service/ScriptError.h"
#include "server/service/UrlCodec.h"
#include "server/store/Tx.h"

namespace server {

namespace fs = std::filesystem;

namespace {

const std::string kFolder = "userPictures";

// An empty value gives the fallback, so "?replace=" counts as not set. Matching is exact: "True"
// or "yes" is answered with 400 instead of being read as either value.
bool QueryFlag(const HttpRequest& request, const std::string& name, bool fallback) {
    std::string value = request.Query(name);
    if (value.empty()) return fallback;
    if (value == "true" || value == "1") return true;
    if (value == "false" || value == "0") return false;
    throw ScriptError(400, reason::kInvalidValue, "\"" + name + "\" must be true or false");
}

}  // namespace

Files::Files(store::Database& database, store::AccountStore& accounts, const ServiceConfig& config)
    : database_(database), accounts_(accounts), config_(config) {}

// The name alone is encoded: "my cat" from owner "ab12" gives "ab12/userPictures/my%20cat". Owner
// and folder go in as they are, so neither may contain a slash, or CanonicalLocation would split
// the result elsewhere.
std::string Files::CloudLocation(const std::string& ownerId, const std::string& folder,
                                 const std::string& name) {
    return ownerId + "/" + folder + "/" + UrlCodec::EncodeSegment(name);
}

// Goes by the bytes alone, so a content type claimed by the client plays no part. The sizes are
// compared with ">", which keeps the byte accesses in range and gives a file that is nothing but a
// signature no type.
std::optional<std::string> Files::SniffImage(const std::string& bytes) {
    static const std::string kPng("\x89PNG\r\n\x1a\n", 8);
    std::optional<std::string> type;
    if (bytes.size() > kPng.size() && bytes.compare(0, kPng.size(), kPng) == 0) type = "image/png";
    if (bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF) {
        type = "image/jpeg";
    }
    // The first bytes only name the format: the whole picture must decode.
    if (!type || !ImageDecoder::Decodes(bytes)) return std::nullopt;
    return type;
}

// Decodes the three parts and encodes them again, so different spellings meet in one lookup key:
// "ab12/userPictures/%63at" becomes "ab12/userPictures/cat". The split is at the first two
// slashes, before decoding, so an encoded slash does not move it.
std::optional<std::string> Files::CanonicalLocation(const std::string& rawLocation) {
    std::size_t first = rawLocation.find('/');
    if (first == std::string::npos) return std::nullopt;
    std::size_t second = rawLocation.find('/', first + 1);
    if (second == std::string::npos) return std::nullopt;
    auto owner = UrlCodec::Decode(rawLocation.substr(0, first));
    auto folder = UrlCodec::Decode(rawLocation.substr(first + 1, second - first - 1));
    auto name = UrlCodec::Decode(rawLocation.substr(second + 1));
    if (!owner || !folder || !name || owner->empty() || name->empty()) return std::nullopt;
    return CloudLocation(*owner, *folder, *name);
}

void Files::RemoveDiskFile(const std::string& diskPath) const {
    // The error code overload keeps a failed removal from throwing. Upload calls this while
    // handling another exception, which must reach the caller, and after its commit, when the
    // upload has already succeeded.
    std::error_code ec;
    fs::remove(diskPath, ec);
}

HttpResponse Files::Upload(const HttpRequest& request, const std::string& ownerId) {
    // Cuts by length alone, so the router must have matched kUploadPrefix already.
    std::string rest = request.path.substr(std::string(kUploadPrefix).size());
    // A rest shorter than "userPictures/" (13 characters) does not match either, so the substr
    // below stays in range.
    if (rest.compare(0, kFolder.size() + 1, kFolder + "/") != 0) {
        throw ScriptError(404, reason::kUnknownPath, "uploads go to userPictures/<name>");
    }
    auto name = UrlCodec::Decode(rest.substr(kFolder.size() + 1));
    if (!name) throw ScriptError(400, reason::kMalformed, "the file name is not properly encoded");
    Params::CheckText(*name, "file name", 256, false);
    bool shareable = QueryFlag(request, "shareable", true);
    bool replace = QueryFlag(request, "replace", true);
    // Comes before SniffImage, which decodes the whole picture.
    if (request.body.size() > config_.limits.maxUploadBytes) {
        throw ScriptError(413, reason::kTooLarge, "the file is too large");
    }
    auto contentType = SniffImage(request.body);
    if (!contentType) throw ScriptError(415, reason::kUnsupportedMedia, "only PNG and JPEG files are accepted");

    std::string path = kFolder + "/" + *name;
    // Answers replace=false with 409 before anything is written to disk, and later fills
    // "replaced" in the answer.
    auto existing = accounts_.FindFile(ownerId, path);
    if (existing && !replace) throw ScriptError(409, reason::kFileExists, "the file exists");

    fs::create_directories(FilesDir());
    // A new id for each upload means a replacement leaves the old file untouched until the new row
    // is committed.
    std::string diskName = store::AccountStore::NewId() + (*contentType == "image/png" ? ".png" : ".jpg");
    fs::path diskPath = fs::path(FilesDir()) / diskName;
    // In the same directory as the final file, so the rename stays within one file system.
    fs::path temp = fs::path(FilesDir()) / ("." + diskName + ".tmp");
    {
        std::ofstream out(temp, std::ios::binary);
        out.write(request.body.data(), static_cast<std::streamsize>(request.body.size()));
        // Closed before the test because buffered bytes may fail only when flushed; the destructor
        // would hide that error.
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            // Nearly always a full disk: answered as one, so the client comes back later.
            throw store::UnavailableError("cannot write an uploaded file", true);
        }
    }
    fs::rename(temp, diskPath);

    std::int64_t now = config_.Now();
    store::FileRecord record;
    record.ownerId = ownerId;
    record.path = path;
    record.name = *name;
    record.contentType = *contentType;
    record.size = static_cast<std::int64_t>(request.body.size());
    record.diskPath = diskPath.string();
    record.cloudLocation = CloudLocation(ownerId, kFolder, *name);
    record.createdAt = now;
    record.updatedAt = now;
    std::string replacedDiskPath;
    try {
        // The file's row and its access row commit together or not at all.
        record = database_.Transact([&](store::Tx& tx) {
            auto stored = store::AccountStore::PutFileIn(tx, record, &replacedDiskPath);
            tx.Exec(
                "INSERT INTO service_file_access (cloud_location, owner_id, shareable) VALUES ($1, $2, $3) "
                "ON CONFLICT (cloud_location) DO UPDATE SET shareable = excluded.shareable",
                {stored.cloudLocation, ownerId, shareable ? 1 : 0});
            return stored;
        });
    } catch (...) {
        // Without a commit no row names the new file, so it would stay on disk unused.
        RemoveDiskFile(diskPath.string());
        throw;
    }
    // Waits for the commit: removed earlier, the old file would be missing after a rollback while
    // its row still named it.
    if (!replacedDiskPath.empty()) RemoveDiskFile(replacedDiskPath);

    nlohmann::ordered_json details;
    details["cloudPath"] = kFolder + "/";
    details["cloudFilename"] = *name;
    details["cloudLocation"] = record.cloudLocation;
    details["fileSize"] = record.size;
    details["contentType"] = record.contentType;
    details["shareable"] = shareable;
    details["replaced"] = existing.has_value();
    details["updatedAt"] = record.updatedAt;
    nlohmann::ordered_json data;
    data["fileDetails"] = details;
    return HttpResponse::Success(data);
}

HttpResponse Files::Download(const HttpRequest& request, const std::optional<std::string>& callerId) {
    auto location = CanonicalLocation(request.path.substr(std::string(kDownloadPrefix).size()));
    if (!location) throw ScriptError(404, reason::kNotFound, "no such file");
    auto file = accounts_.FindFileByLocation(*location);
    if (!file) throw ScriptError(404, reason::kNotFound, "no such file");
    auto access = database_.Exec("SELECT shareable FROM service_file_access WHERE cloud_location = $1",
                                 {*location});
    // A file without an access row counts as shared.
    bool shareable = access.empty() || access.front()[0].AsInt() != 0;
    // A caller without a session is refused like a stranger; the owner alone gets through.
    if (!shareable && (!callerId || *callerId != file->ownerId)) {
        throw ScriptError(403, reason::kNotOwner, "this file is not shared");
    }
    std::ifstream in(file->diskPath, std::ios::binary);
    if (!in) {
        // The row exists but its file cannot be opened, so this is logged, although the client
        // gets the same 404 as for an unknown location.
        spdlog::error("event=file_missing location={}", *location);
        throw ScriptError(404, reason::kNotFound, "no such file");
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    HttpResponse response;
    response.contentType = file->contentType;
    response.body = bytes.str();
    return response;
}

}  // namespace server
