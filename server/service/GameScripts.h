#pragma once

namespace server {

class ScriptRegistry;

// Registers every game script, task and database set-up. Declared here, defined by the scripts
// library (qb_server_scripts); quibbix-server calls it when that library is built.
void RegisterGameScripts(ScriptRegistry& registry);

}  // namespace server
