#pragma once
// One chat bubble: "UserMessage" (the player's own, on the right, blue) or "FriendMessage"
// (the opponent's, on the left, quiet grey), the time under it, and for an own message that
// did not reach the service a red line that sends it again when tapped.

#include "platform/ui/Component.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ui {
class Image;
class Label;
class UIObject;
}  // namespace ui

class ChatMessage;

class MessageComponent : public ui::Component {
public:
    static constexpr float kMaxBubbleWidth = 440;
    static constexpr float kTimeLine = 28;  // the time under the bubble

    ui::Label* mMsgText = nullptr;
    ui::Image* mItemBg = nullptr;
    ui::Label* mTimeText = nullptr;
    ui::UIObject* mUnsent = nullptr;
    std::int32_t mItemIndex = -1;
    std::function<void(std::int32_t index)> onResend;

    static MessageComponent* On(ui::UIObject* row);
    // Fills the bubble; `unsent` shows the line that sends it again.
    void SetItemData(const ChatMessage& itemData, std::int32_t itemIndex, bool unsent = false);
    // Text height + 20, at least 40: the bubble's row without the time under it.
    static float RowHeight(float textHeight);
    // The time under a bubble: "14:05" today, "Yesterday 14:05" (in the player's language),
    // else "03.01.2027 14:05"; local time; "" for a stamp that is not a number of milliseconds.
    static std::string TimeText(const std::string& sentAt);
};
