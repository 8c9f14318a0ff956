/*
 * Takes ownership of the backend client and, unless it is null, initializes it under the object's
 * name.
 */
#include "client/backend/BCConfig.h"

BCConfig::BCConfig(std::unique_ptr<cloud::BackendClient> client, cloud::Settings settings,
                   std::string objectName) : SingleInstance(this), _bc(std::move(client)) {
    settings.clientName = std::move(objectName);
    if (_bc) _bc->Initialize(settings);
}

BCConfig::~BCConfig() = default;
