#pragma once
// Owns the backend client for the whole run of the app and initialises it with the app's
// backend settings.

#include "client/time/SingleInstance.h"
#include "platform/cloud/BackendClient.h"

#include <memory>
#include <string>

class BCConfig : public SingleInstance<BCConfig> {
public:
    // Gives `client` this object's name and initialises it with `settings`; sets `instance`.
    BCConfig(std::unique_ptr<cloud::BackendClient> client, cloud::Settings settings,
             std::string objectName = "BCConfig");
    ~BCConfig();
    BCConfig(const BCConfig&) = delete;
    BCConfig& operator=(const BCConfig&) = delete;

    cloud::BackendClient* GetBrainCloud() const { return _bc.get(); }

    std::unique_ptr<cloud::BackendClient> _bc;
};
