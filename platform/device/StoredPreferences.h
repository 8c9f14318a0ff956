#pragma once
// The stored preferences: whole numbers by key that survive restarts. A key never written
// reads 0.

#include <map>
#include <string>

namespace device {

class StoredPreferences {
public:
    static StoredPreferences* instance;

    StoredPreferences();
    virtual ~StoredPreferences();
    StoredPreferences(const StoredPreferences&) = delete;
    StoredPreferences& operator=(const StoredPreferences&) = delete;

    virtual int GetInt(const std::string& key) const;
    virtual void SetInt(const std::string& key, int value);
    virtual bool HasKey(const std::string& key) const;
    virtual void DeleteAll();

protected:
    std::map<std::string, int> values_;
};

}  // namespace device
