/*
 * Stores registrations in maps keyed by name and in lists that keep registration order, and hands
 * them back to the service as pointers and references. Nothing here locks, so registration must be
 * over before the service's threads start reading.
 */
#include "server/service/ScriptRegistry.h"

namespace server {

void ScriptRegistry::Register(const std::string& name, Script fn) {
    scripts_[name] = std::move(fn);
    // A text form goes with the script it was registered for, so RegisterText has to come after
    // Register; in the other order it is dropped here.
    texts_.erase(name);
}

void ScriptRegistry::RegisterText(const std::string& name, TextScript fn) { texts_[name] = std::move(fn); }

void ScriptRegistry::RegisterTask(const std::string& name, std::chrono::seconds interval, Task fn) {
    tasks_.push_back({name, interval, std::move(fn)});
}

void ScriptRegistry::RegisterWarmUp(Task fn) { warmUps_.push_back(std::move(fn)); }

void ScriptRegistry::RegisterDatabaseSetup(DatabaseSetup fn) { setups_.push_back(std::move(fn)); }

void ScriptRegistry::RegisterAccountDeletion(AccountDeletion fn) { deletions_.push_back(std::move(fn)); }

void ScriptRegistry::RegisterPushAudience(PushAudience fn) { audiences_.push_back(std::move(fn)); }

void ScriptRegistry::ReserveAchievements(const std::vector<std::string>& ids) {
    reserved_.insert(ids.begin(), ids.end());
}

const ScriptRegistry::Script* ScriptRegistry::Find(const std::string& name) const {
    auto it = scripts_.find(name);
    return it == scripts_.end() ? nullptr : &it->second;
}

const ScriptRegistry::TextScript* ScriptRegistry::FindText(const std::string& name) const {
    auto it = texts_.find(name);
    return it == texts_.end() ? nullptr : &it->second;
}

std::vector<std::string> ScriptRegistry::Names() const {
    std::vector<std::string> names;
    // The map yields the names sorted; a name with only a text form is not listed.
    for (const auto& [name, fn] : scripts_) names.push_back(name);
    return names;
}

void ScriptRegistry::SetUpDatabase(store::Database& database) const {
    for (const auto& setup : setups_) setup(database);
}

}  // namespace server
