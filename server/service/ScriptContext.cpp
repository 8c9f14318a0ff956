/*
 * Collects what a script wants to send (match events, events, pushes, reset mails and awards) in
 * lists, without sending any of it here. Because the lists only grow at the end, their sizes serve
 * as a savepoint: Mark records them and RollBackTo cuts back to them. Commit and DropUncommitted
 * do the same with one remembered mark, so the messages of an abandoned step can be discarded
 * along with it.
 */
#include "server/service/ScriptContext.h"

#include "server/service/ScriptError.h"

namespace server {

ScriptContext::ScriptContext(std::string profileId, bool sysAdmin, store::Database& database,
                             store::AccountStore& accounts, const ServiceConfig& config)
    : profileId_(std::move(profileId)),
      sysAdmin_(sysAdmin),
      database_(database),
      accounts_(accounts),
      config_(config) {}

// Defers the administrator lookup until a script asks.
ScriptContext::ScriptContext(std::string profileId, std::function<bool()> findSysAdmin, store::Database& database,
                             store::AccountStore& accounts, const ServiceConfig& config)
    : profileId_(std::move(profileId)),
      findSysAdmin_(std::move(findSysAdmin)),
      database_(database),
      accounts_(accounts),
      config_(config) {}

bool ScriptContext::IsSysAdmin() const {
    // The answer is looked up once and kept for the life of the context. A missing lookup function
    // counts as not an administrator.
    if (!sysAdmin_) sysAdmin_ = findSysAdmin_ && findSysAdmin_();
    return *sysAdmin_;
}

// Refuses by throwing, so call it before any write.
void ScriptContext::RequireSysAdmin() const {
    if (!IsSysAdmin()) throw ScriptError(403, 40305, "only a system administrator may do this");
}

void ScriptContext::SendMatchEvent(const std::string& toProfileId, const std::string& operation,
                                   const std::string& matchId,
                                   const nlohmann::ordered_json& status,
                                   const nlohmann::ordered_json& from) {
    // A null from is stored as {}; status is kept as given.
    matchEvents_.push_back({toProfileId, operation, matchId, status,
                            from.is_null() ? nlohmann::ordered_json::object() : from});
}

void ScriptContext::SendMatchEvent(MatchEvent event) {
    if (event.from.is_null()) event.from = nlohmann::ordered_json::object();
    matchEvents_.push_back(std::move(event));
}

void ScriptContext::SendEvent(const std::string& toProfileId, const std::string& eventType,
                              const nlohmann::ordered_json& eventData) {
    events_.push_back({toProfileId, eventType, eventData});
}

void ScriptContext::SendPush(const std::vector<std::string>& pushIds, const std::string& message) {
    pushes_.push_back({pushIds, message});
}

void ScriptContext::SendPasswordResetMail(const std::string& emailAddress) {
    resetMails_.push_back(emailAddress);
}

void ScriptContext::Award(const std::string& profileId, const std::string& achievementId) {
    awards_.emplace_back(profileId, achievementId);
}

ScriptContext::Marks ScriptContext::Mark() const {
    return {matchEvents_.size(), events_.size(), pushes_.size(), resetMails_.size(), awards_.size()};
}

// Marks must come from these lists since they were last cleared. With 2 events at the mark and 3
// added since, the first 2 remain; a mark larger than the list would make resize append blank
// entries.
void ScriptContext::RollBackTo(const Marks& marks) {
    matchEvents_.resize(marks.matchEvents);
    events_.resize(marks.events);
    pushes_.resize(marks.pushes);
    resetMails_.resize(marks.resetMails);
    awards_.resize(marks.awards);
}

// Only moves the remembered mark; nothing is sent.
void ScriptContext::Commit() { committed_ = Mark(); }

void ScriptContext::DropUncommitted() { RollBackTo(committed_); }

void ScriptContext::ClearOutgoing() {
    // Reset together with the lists, or a later DropUncommitted would grow them back to the old
    // sizes with blank entries.
    committed_ = {};
    awards_.clear();
    matchEvents_.clear();
    events_.clear();
    pushes_.clear();
    resetMails_.clear();
}

// Without a spreader the parts run here one after another, from 0 to count - 1; a count of 0 or
// less runs none.
void ScriptContext::Spread(int count, const Part& part) {
    if (spreader_) return spreader_(*this, count, part);
    for (int i = 0; i < count; ++i) part(*this, i);
}

}  // namespace server
