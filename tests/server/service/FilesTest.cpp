/*
 * Runs uploads and downloads of user pictures against a live service and checks both the answers
 * and the files left on disk. An upload is a PUT under the player's session; its reply gives a
 * cloudLocation, and that text is what a download asks for. Locations begin with the owner's
 * profile id, which keeps players apart, while the bytes lie in one flat folder under names the
 * service picks. Counting the files on disk shows that replaced and refused uploads leave nothing
 * behind.
 */
#include "tests/server/service/ServiceFixture.h"

namespace server::testing {
namespace {

// The two PNGs have to differ in their bytes, or a download could not show whose upload was kept.
const std::string kPng = PngBytes(1);
const std::string kOtherPng = PngBytes(2);
const std::string kJpeg = JpegBytes();

class FilesTest : public ServiceTest {
protected:
    // encodedName goes into the path as it stands, so the caller does the percent-encoding. The
    // header says image/png for whatever bytes are sent, the JPEG included.
    Reply Upload(const SignIn& who, const std::string& encodedName, const std::string& bytes,
                 const std::string& query = "") {
        return Send(port_, Method::Put, "/api/v1/files/userPictures/" + encodedName + query, bytes,
                    {{"Authorization", "Bearer " + who.session}, {"Content-Type", "image/png"}});
    }
    // Without a session the request is anonymous, which is enough for a file that was not uploaded
    // as private.
    Reply Download(const std::string& location, const std::string& session = "") {
        std::map<std::string, std::string> headers;
        if (!session.empty()) headers["Authorization"] = "Bearer " + session;
        return Send(port_, Method::Get, "/downloader/" + location, "", headers);
    }
    std::vector<std::filesystem::path> FilesOnDisk() {
        std::vector<std::filesystem::path> out;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_)) {
            auto name = entry.path().filename().string();
            // The prefix test leaves out the database and files named after it, such as
            // service.db-wal, so that only uploads are counted.
            if (entry.is_regular_file() && name.rfind("service.db", 0) != 0) out.push_back(entry.path());
        }
        return out;
    }
};

TEST_F(FilesTest, UploadAnswersDetailsAndTheLocationDownloadsTheBytes) {
    auto player = NewPlayer();
    auto reply = Upload(player, "Ann", kPng);
    ASSERT_EQ(reply.status, 200) << reply.body;
    auto details = reply.json()["data"]["fileDetails"];
    EXPECT_EQ(details["cloudLocation"], player.profileId + "/userPictures/Ann");
    EXPECT_EQ(details["fileSize"], kPng.size());
    EXPECT_EQ(details["contentType"], "image/png");
    EXPECT_EQ(details["replaced"], false);

    auto download = Download(details["cloudLocation"]);
    EXPECT_EQ(download.status, 200);
    EXPECT_EQ(download.body, kPng);
    EXPECT_EQ(download.contentType, "image/png");

    auto replaced = Upload(player, "Ann", kJpeg);
    ASSERT_EQ(replaced.status, 200);
    EXPECT_EQ(replaced.json()["data"]["fileDetails"]["replaced"], true);
    // Replacing keeps the location although the type changes from PNG to JPEG, so a location
    // handed out earlier leads to the new picture.
    EXPECT_EQ(replaced.json()["data"]["fileDetails"]["cloudLocation"], details["cloudLocation"]);
    EXPECT_EQ(Download(details["cloudLocation"]).body, kJpeg);
    EXPECT_EQ(FilesOnDisk().size(), 1u);  // the replaced bytes are gone
}

// The player's name has to come back unchanged in cloudFilename, while the location must hold it
// in a form without slashes or dots. For "../x", the part after "userPictures/" may contain
// neither, and still has to download the bytes.
TEST_F(FilesTest, NamesNeverLeaveTheirFolder) {
    auto player = NewPlayer();
    struct Case {
        std::string encoded;  // as it travels in the path
        std::string name;     // what the player called it
    } cases[] = {
        {"..%2Fx", "../x"}, {"a%2Fb", "a/b"}, {"..", ".."}, {"a/b", "a/b"},
        {"%2E%2E%2F%2E%2E%2Fetc%2Fpasswd", "../../etc/passwd"}, {"x%20y.png", "x y.png"},
    };
    for (const auto& c : cases) {
        auto reply = Upload(player, c.encoded, kPng);
        ASSERT_EQ(reply.status, 200) << c.encoded << ": " << reply.body;
        auto details = reply.json()["data"]["fileDetails"];
        EXPECT_EQ(details["cloudFilename"], c.name);
        std::string location = details["cloudLocation"];
        std::string prefix = player.profileId + "/userPictures/";
        // rfind with position 0 matches only at the start, so this tests that the location begins
        // with the player's own prefix.
        ASSERT_EQ(location.rfind(prefix, 0), 0u) << location;
        std::string rest = location.substr(prefix.size());
        EXPECT_EQ(rest.find('/'), std::string::npos) << location;
        EXPECT_EQ(rest.find('.'), std::string::npos) << location;
        EXPECT_EQ(Download(location).body, kPng) << location;
    }
    // Every byte landed inside the files folder, under names the service chose.
    for (const auto& path : FilesOnDisk()) {
        // The parent has to be exactly the files folder, so a subfolder made from a name like
        // "a/b" fails as well.
        EXPECT_EQ(path.parent_path(), folder_ / "files") << path;
    }
    // Six uploads give five files because "a%2Fb" and "a/b" decode to the same name, and the
    // second replaces the first.
    EXPECT_EQ(FilesOnDisk().size(), 5u);  // "a/b" twice is one file
    EXPECT_FALSE(std::filesystem::exists(folder_ / "x"));
}

TEST_F(FilesTest, AnotherPlayerNeverReplacesYourFile) {
    auto ann = NewPlayer();
    auto eve = NewPlayer();
    auto mine = Upload(ann, "Ann", kPng);
    ASSERT_EQ(mine.status, 200);
    // Same file name, other player and other bytes: the location must differ, and Ann's download
    // must still give the first picture.
    auto theirs = Upload(eve, "Ann", kOtherPng);
    ASSERT_EQ(theirs.status, 200);
    EXPECT_NE(theirs.json()["data"]["fileDetails"]["cloudLocation"], mine.json()["data"]["fileDetails"]["cloudLocation"]);
    EXPECT_EQ(Download(mine.json()["data"]["fileDetails"]["cloudLocation"]).body, kPng);
    // Not even by naming the owner's folder in the upload path.
    auto sneaky = Send(port_, Method::Put, "/api/v1/files/" + ann.profileId + "/userPictures/Ann", kOtherPng,
                       {{"Authorization", "Bearer " + eve.session}});
    // The path with a profile id in it is answered as not found, though the session itself is
    // valid.
    EXPECT_EQ(sneaky.status, 404);
    EXPECT_EQ(Download(mine.json()["data"]["fileDetails"]["cloudLocation"]).body, kPng);
}

TEST_F(FilesTest, RefusedUploadsStoreNothing) {
    auto player = NewPlayer();
    // This file has to exist first: the "?replace=false" case needs something to collide with, and
    // it is the one file expected on disk at the end.
    ASSERT_EQ(Upload(player, "Kept", kPng).status, 200);
    struct Case {
        std::string name;
        std::string bytes;
        std::string query;
        std::string session;
        int status;
        int reason;
    } cases[] = {
        {"Text", "just some text", "", player.session, 415, 41501},
        {"Gif", "GIF89a....", "", player.session, 415, 41501},
        {"Big", kPng + std::string(2 << 20, 'x'), "", player.session, 413, 41301},
        {"Kept", kOtherPng, "?replace=false", player.session, 409, 40903},
        {"NoSession", kPng, "", "", 401, 40101},
        {"BadFlag", kPng, "?shareable=maybe", player.session, 400, 40003},
        {"%zz", kPng, "", player.session, 400, 40001},
    };
    // The requests are built here and not with Upload, since one case needs to go without a
    // session and no Content-Type is passed. "Big" starts with a real PNG and adds 2 MiB, so its
    // size is what gets it refused and not its type.
    for (const auto& c : cases) {
        std::map<std::string, std::string> headers;
        if (!c.session.empty()) headers["Authorization"] = "Bearer " + c.session;
        auto reply = Send(port_, Method::Put, "/api/v1/files/userPictures/" + c.name + c.query, c.bytes, headers);
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_EQ(reply.json()["reason_code"], c.reason) << c.name;
    }
    // Only "Kept" remains, and with its first bytes, so the refused replacement changed nothing
    // either.
    EXPECT_EQ(FilesOnDisk().size(), 1u);
    EXPECT_EQ(Download(player.profileId + "/userPictures/Kept").body, kPng);
    EXPECT_EQ(Download(player.profileId + "/userPictures/Text").status, 404);
}

TEST_F(FilesTest, PrivateFilesOnlyForTheirOwner) {
    auto ann = NewPlayer();
    auto eve = NewPlayer();
    auto reply = Upload(ann, "Secret", kPng, "?shareable=false");
    ASSERT_EQ(reply.status, 200);
    std::string location = reply.json()["data"]["fileDetails"]["cloudLocation"];
    // Neither an anonymous request nor another player's session may read it. The answer is 403,
    // not the 404 given for a file that doesn't exist.
    EXPECT_EQ(Download(location).status, 403);
    EXPECT_EQ(Download(location, eve.session).status, 403);
    EXPECT_EQ(Download(location, ann.session).body, kPng);
}

}  // namespace
}  // namespace server::testing
