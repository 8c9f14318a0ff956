/*
 * Keeps integers by key in a map alone; subclasses can override the methods.
 */
#include "platform/device/StoredPreferences.h"

namespace device {

int StoredPreferences::GetInt(const std::string& key) const {
    // find is used because operator[] would insert the key and make HasKey true.
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void StoredPreferences::SetInt(const std::string& key, int value) { values_[key] = value; }

bool StoredPreferences::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void StoredPreferences::DeleteAll() { values_.clear(); }

}  // namespace device
