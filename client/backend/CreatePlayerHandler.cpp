/*
 * Reads the data.response.hasErrors flag of a create-player reply and raises onCreated unless that
 * flag is true; the other outcomes end in a log line and no signal.
 */
#include "client/backend/CreatePlayerHandler.h"

#include "platform/device/PlatformLog.h"

#include <nlohmann/json.hpp>

Signal<> CreatePlayerHandler::onCreated;

void CreatePlayerHandler::HandleData(const std::string& responseData) {
    // Parsing without exceptions turns bad JSON into a discarded value, which fails is_object
    // below. Each level is tested before it is indexed, since indexing a const JSON object with an
    // absent key is undefined.
    const auto reply = nlohmann::ordered_json::parse(responseData, nullptr, false);
    const nlohmann::ordered_json* hasErrors = nullptr;
    if (reply.is_object() && reply.contains("data") && reply["data"].is_object() && reply["data"].contains("response") &&
        reply["data"]["response"].is_object() && reply["data"]["response"].contains("hasErrors"))
        hasErrors = &reply["data"]["response"]["hasErrors"];
    if (!hasErrors) {
        device::PlatformLog::Write("CreatePlayerHandler: the reply has no data.response.hasErrors");
        return;
    }
    // Only the JSON boolean true stops here; a value of another type compares unequal.
    if (*hasErrors == true) {
        device::PlatformLog::Write("Something went wrong!!!");
        return;
    }
    device::PlatformLog::Write("Creation af data OK");
    onCreated.Raise();
}
