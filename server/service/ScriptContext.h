#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/service/ServiceConfig.h"
#include "server/store/AccountStore.h"
#include "server/store/Database.h"

namespace server {

// What a script sees of the call and of the service, and the call's one outbox. Outgoing frames,
// events, pushes, mails and awards are queued here and sent by the service after the script has
// returned normally, so a refused request sends nothing, except what belongs to work already
// committed (queued inside Transact, or before Commit()): that is sent even when the call is
// refused afterwards. Work outside a request (a periodic task, the computer players) gets a
// context of its own, which the service sends the same way (Service::RunTask, SendOutgoing).
class ScriptContext {
public:
    struct MatchEvent {
        std::string toProfileId;
        std::string operation;  // "CREATE_MATCH", "UPDATE_SUMMARY", "SUBMIT_TURN", "COMPLETE_MATCH"
        std::string matchId;
        nlohmann::ordered_json status;
        nlohmann::ordered_json from;
    };
    struct Event {  // a general event, stored until the recipient deletes it
        std::string toProfileId;
        std::string eventType;
        nlohmann::ordered_json eventData;
    };
    struct Push {
        std::vector<std::string> pushIds;
        std::string message;
    };

    // profileId is the caller ("" for a periodic task, which is not sysAdmin).
    ScriptContext(std::string profileId, bool sysAdmin, store::Database& database,
                  store::AccountStore& accounts, const ServiceConfig& config);
    // The administrator flag looked up only when a script asks for it (most never do), once.
    ScriptContext(std::string profileId, std::function<bool()> findSysAdmin, store::Database& database,
                  store::AccountStore& accounts, const ServiceConfig& config);

    const std::string& ProfileId() const { return profileId_; }
    bool IsSysAdmin() const;
    // Throws ScriptError 403/40305 unless the caller is a system administrator.
    void RequireSysAdmin() const;

    store::Database& Db() { return database_; }
    store::AccountStore& Accounts() { return accounts_; }
    const ServiceConfig& Config() const { return config_; }
    // Milliseconds since the Unix epoch (UTC), from the service's clock.
    std::int64_t NowMs() const { return config_.Now(); }

    // Real-time frame {"service":"asyncMatch","operation":...,"data":{"matchId","status","from"}}
    // to every socket of the player.
    void SendMatchEvent(const std::string& toProfileId, const std::string& operation,
                        const std::string& matchId, const nlohmann::ordered_json& status,
                        const nlohmann::ordered_json& from = nlohmann::ordered_json::object());
    // The same, built beforehand and moved in (cheap inside a transaction).
    void SendMatchEvent(MatchEvent event);
    // A general event from the caller, stored and delivered as {"service":"event", ...}.
    void SendEvent(const std::string& toProfileId, const std::string& eventType,
                   const nlohmann::ordered_json& eventData);
    // A push notification with this text to these device push ids.
    void SendPush(const std::vector<std::string>& pushIds, const std::string& message);
    // The password-reset mail to this address, when it is an attached e-mail identity.
    void SendPasswordResetMail(const std::string& emailAddress);
    // An achievement for a player, stored once the work has committed.
    void Award(const std::string& profileId, const std::string& achievementId);

    const std::vector<MatchEvent>& MatchEvents() const { return matchEvents_; }
    const std::vector<Event>& Events() const { return events_; }
    const std::vector<Push>& Pushes() const { return pushes_; }
    const std::vector<std::string>& ResetMails() const { return resetMails_; }
    const std::vector<std::pair<std::string, std::string>>& Awards() const { return awards_; }
    void ClearOutgoing();
    // Everything queued so far belongs to committed work.
    void Commit();
    // Forgets what was queued after the last Commit() (the call is being refused).
    void DropUncommitted();

    // Runs part(context, i) for every i below count and returns once each has run. On the
    // service's periodic tasks the parts are spread over the request workers: this thread and up
    // to one helper per other worker take the next part in turn, each helper with a context of
    // its own whose outbox is sent when it is done. Elsewhere (tests, benchmarks) all run here,
    // on this context. A part handles its own failures.
    using Part = std::function<void(ScriptContext&, int index)>;
    using Spreader = std::function<void(ScriptContext& own, int count, const Part& part)>;
    void Spread(int count, const Part& part);
    void SetSpreader(Spreader spreader) { spreader_ = std::move(spreader); }

    // Runs fn(tx) in one transaction of the database; what fn queues here is kept only when that
    // transaction commits, and then belongs to committed work. A transaction that throws, or
    // whose commit fails, takes what it queued with it.
    template <class F>
    auto Transact(F&& fn) -> std::invoke_result_t<F&, store::Tx&>;

private:
    std::string profileId_;
    mutable std::optional<bool> sysAdmin_;
    std::function<bool()> findSysAdmin_;
    store::Database& database_;
    store::AccountStore& accounts_;
    const ServiceConfig& config_;
    std::vector<MatchEvent> matchEvents_;
    std::vector<Event> events_;
    std::vector<Push> pushes_;
    std::vector<std::string> resetMails_;
    std::vector<std::pair<std::string, std::string>> awards_;
    Spreader spreader_;
    struct Marks {
        std::size_t matchEvents = 0, events = 0, pushes = 0, resetMails = 0, awards = 0;
    } committed_;

    Marks Mark() const;
    void RollBackTo(const Marks& marks);
};

template <class F>
auto ScriptContext::Transact(F&& fn) -> std::invoke_result_t<F&, store::Tx&> {
    const Marks start = Mark();
    // Each run of fn starts from what was queued before the transaction.
    auto attempt = [&](store::Tx& tx) -> std::invoke_result_t<F&, store::Tx&> {
        RollBackTo(start);
        return fn(tx);
    };
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<F&, store::Tx&>>) {
            database_.Transact(attempt);
            Commit();
        } else {
            auto result = database_.Transact(attempt);
            Commit();
            return result;
        }
    } catch (...) {
        RollBackTo(start);
        throw;
    }
}

}  // namespace server
