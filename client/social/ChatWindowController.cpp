/*
 * Keeps a chat window in step with a message list that DataManager owns. Enabling the window
 * requests the messages for the open match and subscribes to the reply; the reply handler puts
 * unsent messages back, resizes the list view and reports unread messages as read. Sending adds
 * the message locally first and then calls the service, and the outcome decides whether it enters
 * or leaves unsent_, which ItemFor consults while filling a row. Row counts are set only on an
 * initialized list view, so OnEnable runs Start itself when needed.
 */
#include "client/social/ChatWindowController.h"

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/ChatMessagesHandler.h"
#include "client/backend/CloudScriptData.h"
#include "client/backend/DataManager.h"
#include "client/backend/SendPushDataObject.h"
#include "client/shell/MenusManager.h"
#include "client/shell/Tweens.h"
#include "client/social/MessageComponent.h"
#include "client/text/LanguageManager.h"
#include "client/text/TextTemplates.h"
#include "client/time/Utilities.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/UIObject.h"
#include "platform/ui/Utf8.h"

#include <algorithm>
#include <chrono>

ChatWindowController::ChatWindowController() : SingleInstance(this) {}

ChatWindowController::~ChatWindowController() = default;

namespace {

// Yields an empty id while there is no DataManager or no user, so callers need no null check.
std::string OwnId() {
    const DataManager* dm = DataManager::instance;
    return dm && dm->thisUser ? dm->thisUser->userId : "";
}

// The open match, as the game answers for it; null when none is open.
const core::Game* OpenGame() { return MenusManager::openMatch ? MenusManager::openMatch() : nullptr; }

std::string OppId() {
    const core::Game* game = OpenGame();
    return game ? game->oppId.value_or("") : "";
}

// Points into DataManager's own list, so changes made through it are seen by everything that reads
// allMessages; null without a DataManager.
std::vector<ChatMessage>* Messages() { return DataManager::instance ? &DataManager::instance->allMessages : nullptr; }

std::string NowMs() {
    using namespace std::chrono;
    return std::to_string(duration_cast<milliseconds>(Utilities::clock().UtcNow().time_since_epoch()).count());
}

}  // namespace

// Starts stepping back one byte past the limit, so that a character ending exactly at the limit is
// kept. With a limit of 4, "abcde" is cut at 4 and gives "abcd"; "abc" followed by a three-byte
// character would end at 6, so the cut falls back to 3 and gives "abc".
std::string ChatWindowController::CapBytes(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t cut = ui::utf8::Previous(text, maxBytes + 1);
    while (cut > maxBytes) cut = ui::utf8::Previous(text, cut);
    return text.substr(0, cut);
}

// Reached both as the component's own start and from OnEnable, hence the initialized() guard. The
// list begins with 0 rows and gets its real count in OnDataSourceLoadMoreFinished.
void ChatWindowController::Start() {
    if (listView && !listView->initialized())
        listView->InitListView(0, [this](ui::RecyclingListView& l, int i) { return ItemFor(l, i); });
}

void ChatWindowController::Open() {
    ui::UIObject* self = object();
    // Set before the early return below, so calling Open on a window that is already showing still
    // updates the opponent's name.
    if (const core::Game* game = OpenGame(); game && titleText) titleText->text = game->oppName.value_or("");
    if (self->activeSelf()) return;
    self->SetActive(true);
    if (content)
        if (auto* tween = content->GetComponent<Tweens>()) {
            tween->objectState = Tweens::AniState::CLOSED;
            tween->AnimationStart();
        }
}

void ChatWindowController::Close() {
    if (messageField) messageField->DeactivateInputField();
    object()->SetActive(false);
}

// The reply comes through the shared response event rather than a callback of the call, so the
// token must be kept for OnDisable.
void ChatWindowController::OnEnable() {
    if (listView && !listView->initialized()) Start();
    GetMessages();
    chatToken_ = ChatMessagesHandler::onChatMessagesResponse.Subscribe(
        [this](std::string_view, const ResponseData& d) { MessagesArrived(d); });
    // Judges by the messages already held until the reply arrives; without a DataManager the label
    // stays hidden here.
    if (emptyText) emptyText->object()->SetActive(Messages() && Messages()->empty());
}

// Drops the typed draft and stops listening for replies, but leaves unsent_ alone, so failed
// messages are still there when the window is enabled again.
void ChatWindowController::OnDisable() {
    if (messageField) messageField->SetText("");
    ChatMessagesHandler::onChatMessagesResponse.Unsubscribe(chatToken_);
}

void ChatWindowController::GetMessages() {
    BrainCloudInterface::CallCloudScript("messages/getAllMessages",
                                         CloudScriptData{{"friendId", OppId()}, {"playerId", OwnId()}});
}

// A failed fetch skips the badge and the merge but still redraws what is held. The merge compares
// message ids, so an unsent message already in the list is not added twice.
void ChatWindowController::MessagesArrived(const ResponseData& data) {
    if (!data.hasErrors) {
        if (hideChatBadge) hideChatBadge();
        // The fetch replaced the list with the service's copy: the unsent ones stay below it.
        if (auto* list = Messages())
            for (const ChatMessage& m : unsent_)
                if (std::none_of(list->begin(), list->end(), [&](const ChatMessage& x) { return x.messageId == m.messageId; }))
                    list->push_back(m);
    }
    OnDataSourceLoadMoreFinished();
}

// Shared by the reply handler and AddMessage, so both end with the same view: new count, refilled
// rows, and the panel moved to the last message. With 12 messages that is index 11; with none the
// move is skipped, as the index would be -1.
void ChatWindowController::OnDataSourceLoadMoreFinished() {
    const auto* list = Messages();
    const int count = list ? static_cast<int>(list->size()) : 0;
    if (listView && listView->initialized()) {
        listView->SetListItemCount(count);
        listView->RefreshAllShownItem();
        if (count > 0) listView->MovePanelToItemIndex(count - 1);
    }
    if (emptyText) emptyText->object()->SetActive(count == 0);
    MarkRead();
}

// Returns null for an index outside the list and for a message without text, so neither gets a
// row.
ui::UIObject* ChatWindowController::ItemFor(ui::RecyclingListView& view, int index) {
    const auto* list = Messages();
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return nullptr;
    const ChatMessage& message = (*list)[static_cast<std::size_t>(index)];
    if (message.message.empty()) return nullptr;
    // For a message in this list, friendId is compared with the player's own id to tell who wrote
    // it; AddMessage fills it the same way.
    const bool own = message.friendId == OwnId();
    ui::UIObject* row = view.NewListViewItem(own ? "UserMessage" : "FriendMessage");
    MessageComponent* bubble = MessageComponent::On(row);
    if (!bubble) return row;
    // Set again on each fill, before SetItemData, because a recycled row may come back for a
    // different message.
    bubble->onResend = [this](std::int32_t i) { Resend(i); };
    bubble->SetItemData(message, index, own && IsUnsent(message));
    return row;
}

// Compares ids because unsent_ holds copies, not pointers into the message list.
bool ChatWindowController::IsUnsent(const ChatMessage& message) const {
    return std::any_of(unsent_.begin(), unsent_.end(),
                       [&](const ChatMessage& m) { return m.messageId == message.messageId; });
}

// Collects ids from the local list without changing its read flags.
void ChatWindowController::MarkRead() {
    std::vector<std::string> ids;
    if (const auto* list = Messages())
        for (const ChatMessage& m : *list)
            if (!m.read) ids.push_back(m.messageId);
    BrainCloudInterface::CallCloudScript("messages/markMessagesAsRead", CloudScriptData{{"messageIds", ids}});
}

// The text is capped before the emptiness check, and an empty result returns before an id is used
// up. The message joins the list before Send, so its bubble appears without waiting for the
// service.
void ChatWindowController::AddMessage() {
    if (!messageField) return;
    ChatMessage message;
    message.friendId = OwnId();
    message.message = CapBytes(messageField->text(), kMaxMessageBytes);
    message.read = true;
    if (message.message.empty()) return;
    // A local id until the next fetch brings the service's copy (never sent to the service:
    // the message is read, so it is never marked).
    message.messageId = "local-" + std::to_string(++localCount_);
    message.sentAt = NowMs();
    if (auto* list = Messages()) list->push_back(message);
    Send(message);
    messageField->SetText("");
    OnDataSourceLoadMoreFinished();
}

// Serves first attempts and repeats alike. A first failure adds the message to unsent_; a failed
// repeat finds it there and adds nothing; a success removes it and notifies the opponent.
void ChatWindowController::Send(const ChatMessage& message) {
    const std::string friendId = OppId();
    ui::ObjectRef self = object()->Ref();
    const std::string id = message.messageId;
    BrainCloudInterface::CallCloudScript(
        "messages/createMessage", CloudScriptData{{"friendId", friendId}, {"message", message.message}},
        [this, self, id, message](bool ok) {
            if (!self.Get()) return;
            const bool wasUnsent = std::any_of(unsent_.begin(), unsent_.end(),
                                               [&](const ChatMessage& m) { return m.messageId == id; });
            if (ok) {
                unsent_.erase(std::remove_if(unsent_.begin(), unsent_.end(),
                                             [&](const ChatMessage& m) { return m.messageId == id; }),
                              unsent_.end());
                SendPush();
            } else if (!wasUnsent) {
                unsent_.push_back(message);
            }
            // Refills the visible rows so their unsent marks match the changed unsent_.
            if (listView && listView->initialized()) listView->RefreshAllShownItem();
        });
}

// The opponent hears of the message only once the service holds it, in the opponent's language.
void ChatWindowController::SendPush() {
    const core::Game* open = OpenGame();
    if (!open) return;
    const core::Game& game = *open;
    SendPushDataObject push;
    push.tokens = game.oppToken.value_or(std::vector<std::string>{});
    push.lang = game.oppLanguage.value_or("");
    // Must come before OPPTEXT is read below, so that the text is in the opponent's language. An
    // unknown language falls back to "en" for the wording, while push.lang itself stays empty.
    if (LanguageManager::instance) LanguageManager::instance->ChangeOppLanguage(push.lang.empty() ? "en" : push.lang);
    const DataManager* dm = DataManager::instance;
    push.message = text::Fill(LanguageManager::OPPTEXT["wrote_a_message"], text::kUserName,
                              dm && dm->thisUser ? dm->thisUser->userName : "");
    PushRequests::onSend.Raise(push);
}

void ChatWindowController::Resend(std::int32_t index) {
    const auto* list = Messages();
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return;
    // Works on a copy, so Send does not depend on an element of a list that may change. The
    // message keeps its id and its place, and no second bubble is added.
    const ChatMessage message = (*list)[static_cast<std::size_t>(index)];
    if (!IsUnsent(message)) return;
    Send(message);
}
