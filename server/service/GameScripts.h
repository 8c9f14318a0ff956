#pragma once

namespace server {

class ScriptRegistry;

// Registers every game script, task, database set-up, the account-deletion hook and the
// achievements only the game grants. Declared here, defined by the scripts library
// (qb_server_scripts), which quibbix-server always links.
void RegisterGameScripts(ScriptRegistry& registry);

}  // namespace server
