#pragma once
// Sends push notifications to the opponent. This first form only keeps what was asked for;
// posting to the push service comes with the push subsystem itself.

#include "client/push/SendPushDataObject.h"

#include <vector>

class PushManager {
public:
    static PushManager* instance;

    PushManager();
    ~PushManager();
    PushManager(const PushManager&) = delete;
    PushManager& operator=(const PushManager&) = delete;

    // Returns at once; a notification without recipients is not sent.
    void SendPush(const SendPushDataObject& sendData);

    std::vector<SendPushDataObject> sent;  // what SendPush was asked to send, in order
};
