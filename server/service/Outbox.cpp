// What a script or task queued for others (frames, events, pushes, mails), sent once it has
// succeeded.
#include <spdlog/spdlog.h>

#include "server/service/ServiceImpl.h"

namespace server {

void Service::Impl::SendOutgoing(ScriptContext& context) {
    auto guarded = [](const char* what, auto&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            spdlog::error("event=outgoing_failed kind={} error=\"{}\"", what, e.what());
        }
    };
    // The work has committed: an award that cannot be stored now (the player's account went
    // meanwhile) must not turn the answer into an error.
    for (const auto& award : context.Awards()) {
        guarded("award", [&] { accounts->Award(award.first, award.second, config.Now()); });
    }
    for (const auto& event : context.MatchEvents()) {
        guarded("match_event", [&] {
            realTime->SendMatchEvent(event.toProfileId, event.operation, event.matchId, event.status, event.from);
        });
    }
    for (const auto& event : context.Events()) {
        guarded("event", [&] {
            playerOps->StoreAndDeliver(context.ProfileId(), event.toProfileId, event.eventType, event.eventData);
        });
    }
    for (const auto& pushOut : context.Pushes()) {
        guarded("push", [&] {
            Json notification;
            notification["contents"]["en"] = pushOut.message;
            notification["ios_badgeType"] = "Increase";
            notification["ios_badgeCount"] = 1;
            push->Post(pushOut.pushIds, notification);
        });
    }
    for (const auto& address : context.ResetMails()) {
        guarded("reset_mail", [&] { resets->SendMail(address); });
    }
    context.ClearOutgoing();
}

}  // namespace server
