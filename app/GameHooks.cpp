#include "app/GameHooks.h"

#include "app/Dumps.h"
#include "app/ScriptError.h"
#include "app/ScriptRunner.h"
#include "core/DebugPanel/DebugPanel.h"
#include "services/Features/Analytics/AnalyticsDump.h"

#include "engine/Prefs.h"

#include <nlohmann/json.hpp>

namespace {

void DebugCommand(ScriptRunner&, const ScriptLine& line) {
    if (line.rest.empty())
        throw ScriptError("debug: expected a command name");
    if (DebugPanel::RunCommand(line.rest))
        return;
    std::string known;
    for (const auto& name : DebugPanel::CommandNames())
        known += (known.empty() ? "" : ", ") + std::string("'") + name + "'";
    throw ScriptError("debug: no command '" + line.rest + "'" + (known.empty() ? "" : "; known: " + known));
}

} // namespace

void GameHooks::Install() {
    Dumps::Register("prefs", [] { return nlohmann::ordered_json::parse(engine::Prefs::ToJsonText()); });
    Dumps::Register("analytics", [] { return DumpAnalytics(); });
    ScriptRunner::RegisterCommand("debug", &DebugCommand);
}
