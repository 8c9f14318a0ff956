/*
 * Takes ownership of the backend client, names and initialises it, and publishes the newest
 * BCConfig as `instance` until it dies.
 */
#include "client/backend/BCConfig.h"

BCConfig* BCConfig::instance = nullptr;

BCConfig::BCConfig(std::unique_ptr<cloud::BackendClient> client, cloud::Settings settings,
                   std::string objectName)
    : _bc(std::move(client)) {
    instance = this;
    settings.clientName = std::move(objectName);
    if (_bc) _bc->Initialize(settings);
}

BCConfig::~BCConfig() {
    if (instance == this) instance = nullptr;
}
