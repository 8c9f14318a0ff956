/*
 * Turns one chat message into a coloured bubble whose size follows its text. On finds the row's
 * parts by their child names and hooks up the resend tap; SetItemData then fills them and may be
 * called again whenever the row is reused for another message. The text is measured first, because
 * the bubble, the label and the row height are all derived from that one size.
 */
#include "client/social/MessageComponent.h"

#include "client/backend/ChatMessage.h"
#include "client/backend/DataManager.h"
#include "client/shell/ColorChanger.h"
#include "client/shell/Palette.h"
#include "client/shell/TextOf.h"
#include "client/time/Utilities.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <chrono>

MessageComponent* MessageComponent::On(ui::UIObject* row) {
    if (!row) return nullptr;
    // A row that was set up before returns here, so the resend listener is not added twice; a
    // second one would call onResend twice for one tap.
    if (auto* c = row->GetComponent<MessageComponent>()) return c;
    auto* c = row->AddComponent<MessageComponent>();
    ui::UIObject* bubble = row->FindChild("Bubble");
    c->mItemBg = bubble ? bubble->GetComponent<ui::Image>() : nullptr;
    ui::UIObject* text = row->FindChild("Bubble/Text");
    c->mMsgText = text ? text->GetComponent<ui::Label>() : nullptr;
    ui::UIObject* time = row->FindChild("Time");
    c->mTimeText = time ? time->GetComponent<ui::Label>() : nullptr;
    c->mUnsent = row->FindChild("Unsent");
    if (c->mUnsent)
        if (auto* button = c->mUnsent->GetComponent<ui::Button>())
            button->onClick.AddListener([c] {
                // Both the callback and the index are read at the moment of the tap, so a reused
                // row reports the message it shows now.
                if (c->onResend) c->onResend(c->mItemIndex);
            });
    return c;
}

float MessageComponent::RowHeight(float textHeight) { return std::max(40.0f, textHeight + 20); }

std::string MessageComponent::TimeText(const std::string& sentAt) {
    long long ms = 0;
    const auto [end, ec] = std::from_chars(sentAt.data(), sentAt.data() + sentAt.size(), ms);
    // The whole string has to be one number: "12a" fails because end stops early, and a value too
    // large for long long fails through ec.
    if (sentAt.empty() || ec != std::errc() || end != sentAt.data() + sentAt.size() || ms < 0) return "";
    using namespace std::chrono;
    const core::Clock& clk = Utilities::clock();
    // The device's zone offset now, applied to the message's instant.
    const auto offset = clk.LocalNow().time_since_epoch() - clk.UtcNow().time_since_epoch();
    const auto local = duration_cast<seconds>(milliseconds(ms) + offset);
    const auto nowLocal = duration_cast<seconds>(clk.LocalNow().time_since_epoch());
    // floor rounds down even below zero, which keeps inDay from going negative. With a stamp of 0
    // and an offset of -5 hours, local is -18000 s, the day is -1 and inDay is 19 hours, so the
    // result is "31.12.1969 19:00".
    const days day = floor<days>(local), today = floor<days>(nowLocal);
    const auto inDay = local - day;
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02d:%02d", static_cast<int>(duration_cast<hours>(inDay).count()),
                  static_cast<int>(duration_cast<minutes>(inDay).count() % 60));
    if (day == today) return clock;
    // Calendar days are compared, not 24 hours: a message from 23:59 already counts as yesterday
    // at 00:01.
    if (day == today - days(1)) return TextOf("yesterday") + " " + clock;
    const year_month_day date{sys_days(day)};
    char text[32];
    std::snprintf(text, sizeof text, "%02u.%02u.%04d ", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
    return text + std::string(clock);
}

void MessageComponent::SetItemData(const ChatMessage& itemData, std::int32_t itemIndex, bool unsent) {
    mItemIndex = itemIndex;
    const DataManager* dm = DataManager::instance;
    // With nobody signed in no message counts as own, and the bubble takes the opponent's colours.
    const bool own = dm && dm->thisUser && itemData.friendId == dm->thisUser->userId;
    if (!mMsgText || !mItemBg) return;
    mMsgText->object()->SetActive(true);
    mMsgText->text = itemData.message;
    const ui::Vec2 size = mMsgText->Measure(kMaxBubbleWidth - 40);
    const float width = std::min(kMaxBubbleWidth - 40, size.x);
    ui::UIObject* bubble = mItemBg->object();
    // The text gets 10 units above and below and 20 on either side. A text measured at 100 x 30
    // gives a bubble of 140 x 50 and a label of 102 x 32, and the row below becomes 50 + 28 = 78
    // high.
    bubble->rect.sizeDelta = {width + 20 + 20, size.y + 20};
    mMsgText->object()->rect.sizeDelta = {width + 2, size.y + 2};
    // Own bubbles in the accent with white text, the opponent's in the quiet grey with ink.
    const bool dark = ColorChanger::DarkScheme();
    mItemBg->color = own ? palette::secondaryLabel.light : (dark ? palette::raised.dark : StyleManager::Hex(0xECE9E2));
    mMsgText->color = own ? StyleManager::Hex(0xFFFFFF) : (dark ? palette::text.dark : palette::text.light);
    if (mTimeText) {
        mTimeText->text = TimeText(itemData.sentAt);
        mTimeText->color = dark ? palette::secondaryText.dark : palette::secondaryText.light;
    }
    // The time and the resend line exclude each other; both are set on each call because a reused
    // row may come from the other state.
    if (mTimeText) mTimeText->object()->SetActive(!unsent);
    if (mUnsent) mUnsent->SetActive(unsent);
    object()->rect.sizeDelta.y = RowHeight(size.y) + kTimeLine;
}
