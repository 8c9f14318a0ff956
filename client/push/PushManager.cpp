/*
 * Keeps the most recently constructed manager in `instance`, which only that manager's destructor
 * clears, and records pushes that have recipients.
 */
#include "client/push/PushManager.h"

#include "client/shell/QB.h"

PushManager* PushManager::instance = nullptr;

PushManager::PushManager() { instance = this; }

PushManager::~PushManager() {
    if (instance == this) instance = nullptr;
}

void PushManager::SendPush(const SendPushDataObject& sendData) {
    if (sendData.tokens.empty()) return;
    QB::Log("PUSH", sendData.message);
    sent.push_back(sendData);
}
