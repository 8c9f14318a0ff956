#pragma once
// The stored preferences: whole numbers by key that survive restarts. A key never written
// reads 0. This in-memory form is what tests use; the app's store keeps them in the profile
// folder.

#include <map>
#include <string>

namespace device {

class StoredPreferences {
public:
    virtual ~StoredPreferences() = default;

    virtual int GetInt(const std::string& key) const;
    virtual void SetInt(const std::string& key, int value);
    virtual bool HasKey(const std::string& key) const;
    virtual void DeleteAll();

protected:
    std::map<std::string, int> values_;
};

}  // namespace device
