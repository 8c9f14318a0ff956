#pragma once
// The identity kept on the device: the anonymous installation id, the profile id of the last
// player signed in and the kind of that sign-in. One small JSON file in the profile folder,
// readable by its owner only: the installation id signs the player in, like a password.

#include <filesystem>
#include <string>

namespace cloud {

class StoredIdentity {
public:
    // Reads `folder`/identity.json; a missing or unreadable file reads as empty. An empty
    // folder keeps the identity in memory only.
    void Load(const std::filesystem::path& folder);

    const std::string& anonymousId() const { return anonymousId_; }
    const std::string& profileId() const { return profileId_; }
    const std::string& authenticationType() const { return authenticationType_; }

    // Each setter writes the file at once (replacing it whole, so a crash leaves the old or the
    // new file, never half of one). Returns false when the file could not be written.
    bool Set(std::string anonymousId, std::string profileId, std::string authenticationType);
    bool ClearAnonymousId();
    bool ClearProfileId();

    // 32 random hex digits.
    static std::string NewInstallationId();

    std::filesystem::path FilePath() const;

private:
    bool Save() const;

    std::filesystem::path folder_;
    std::string anonymousId_;
    std::string profileId_;
    std::string authenticationType_;
};

}  // namespace cloud
