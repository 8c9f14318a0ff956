// "admin/switchBots" {"enabled": true | false}: a system administrator switches the computer
// players on or off. Off, invitations to them are declined and nobody is paired with them;
// their running matches are still played to the end. Answers {"enabled"}: whether they now
// play, which the settings file can still forbid.
#include "server/scripts/BotPlayers.h"
#include "server/scripts/PlayerDirectory.h"
#include "server/store/Database.h"

namespace server::scripts {
namespace {

Json SwitchBots(ScriptCall& call) {
    const bool admin = call.AccountSysAdmin() || [&] {
        auto record = call.env.db.Transact([&](store::Tx& tx) { return PlayerDirectory::Find(tx, call.profileId); });
        return record && record->SysAdmin();
    }();
    if (!admin) throw ScriptFailure(403, Reason::NotAllowed, "this script is for system administrators only");
    auto it = call.args.find("enabled");
    if (it == call.args.end() || !it->is_boolean())
        throw ScriptFailure(400, Reason::BadArgument, "\"enabled\" must be true or false");
    BotPlayers::SetSwitch(call.env, it->get<bool>());
    return Json{{"enabled", BotPlayers::SwitchedOn(call.env)}};
}

}  // namespace

void AddBotScripts(const GameRegistrar& game) { game.Add("admin/switchBots", SwitchBots); }

}  // namespace server::scripts
