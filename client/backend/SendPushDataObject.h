#pragma once
// One push notification to send: the recipients' push ids, the text in their words, and their
// language (set by the senders; the text always travels under the language key "en").
// A feature that notifies another player raises PushRequests::onSend; the push feature sends.

#include "client/time/Signal.h"

#include <string>
#include <vector>

class SendPushDataObject {
public:
    std::vector<std::string> tokens;
    std::string message = "";
    std::string lang = "";
};

class PushRequests {
public:
    static Signal<const SendPushDataObject&> onSend;

    PushRequests() = delete;
};
