#pragma once
// The chat of the open game: the messages of its two players as bubbles, newest at the bottom,
// marked read at the service when shown; the send button adds the player's message and tells
// the opponent with a push in the opponent's language. A message the service did not take stays
// in the list marked unsent, with its text, until a tap sends it again.

#include "client/time/SingleInstance.h"
#include "client/backend/ChatMessage.h"
#include "client/backend/ResponseEvent.h"
#include "platform/ui/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ui {
class InputField;
class Label;
class RecyclingListView;
class UIObject;
}  // namespace ui

class ChatWindowController : public ui::Component, public SingleInstance<ChatWindowController> {
public:
    // The service takes a message of at most this many bytes.
    static constexpr std::size_t kMaxMessageBytes = 2000;

    ui::InputField* messageField = nullptr;
    ui::RecyclingListView* listView = nullptr;
    ui::UIObject* content = nullptr;  // the panel that slides in
    ui::Label* titleText = nullptr;   // the opponent's name
    ui::Label* emptyText = nullptr;   // "no messages yet"
    // Set by the app: hides the game view's unread badge.
    std::function<void()> hideChatBadge;

    ChatWindowController();
    ~ChatWindowController() override;

    void Open();
    void Close();
    void GetMessages();
    void AddMessage();
    void OnDataSourceLoadMoreFinished();
    ui::UIObject* ItemFor(ui::RecyclingListView& list, int index);
    bool IsUnsent(const ChatMessage& message) const;
    // Sends an unsent message again (the bubble's "tap to send again").
    void Resend(std::int32_t index);
    // The longest start of `text` that is at most `maxBytes` long and ends between characters.
    static std::string CapBytes(const std::string& text, std::size_t maxBytes);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void MarkRead();
    void Send(const ChatMessage& message);
    void SendPush();
    void MessagesArrived(const ResponseData& data);

    ResponseEvent::Token chatToken_ = 0;
    std::vector<ChatMessage> unsent_;  // own messages the service refused or never got
    int localCount_ = 0;
};
