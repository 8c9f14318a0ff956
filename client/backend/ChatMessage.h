#pragma once
// One chat message between the two players of a game.

#include <string>

class ChatMessage {
public:
    std::string messageId;  // the message's id at the service
    std::string friendId;   // the author's player id
    std::string message;
    bool read = false;      // marked read
    std::string sentAt;     // sending time as a decimal 64-bit integer

    bool operator==(const ChatMessage&) const = default;
};
