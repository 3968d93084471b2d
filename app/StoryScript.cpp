#include "app/StoryScript.h"

#include "app/Dumps.h"
#include "app/ScriptRunner.h"
#include "story/Automation/StoryDumps.h"

#include <nlohmann/json.hpp>

#include <string>

void StoryScript::Install() {
    Dumps::Register("story", [] { return StoryDumps::DumpStory(); });
    ScriptRunner::RegisterSubject(
        "story", [] { return StoryDumps::State(); },
        [](const std::string& value) { return StoryDumps::IsState(value); });
}
