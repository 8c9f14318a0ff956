#pragma once
// One push notification to send to the opponent's devices.

#include <string>
#include <vector>

class SendPushDataObject {
public:
    std::vector<std::string> tokens;  // the recipients' push device ids
    std::string lang;                 // their language
    std::string message;
};
