#pragma once
// One notification as the push relay delivers it to this device.

#include <cstdint>
#include <string>

namespace notify {

struct Notification {
    std::string notificationId;
    std::string body;            // the text of "contents" -> "en"
    std::string additionalData;  // the JSON text of the notification's "data" member; "" when none
    std::int64_t sentAt = 0;     // milliseconds since 1970 (UTC)
};

}  // namespace notify
