/*
 * Connects the game to the script driver by registering commands that act on it, dumps that
 * describe it as JSON and a subject that a script can wait for. Handlers check their words and
 * throw ScriptError before they change anything; the work itself is passed on to the profile, user
 * data, debug panel or input code. Dumps are registered as functions, so each one reads the state
 * at the moment it is asked for. Install has to run before a script that uses these names, and
 * only once, because registering a command twice throws.
 */
#include "app/GameHooks.h"

#include "engine/audio/AudioBackend.h"
#include "engine/base/JsonMapper.h"
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/data/Prefs.h"
#include "engine/platform/AdNetwork.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/UIQuery.h"

#include "app/AdsHooks.h"
#include "app/BoardScript.h"
#include "app/BoostersScript.h"
#include "app/CameraScript.h"
#include "app/Dumps.h"
#include "app/FingerScript.h"
#include "app/RulesScript.h"
#include "app/ScriptError.h"
#include "app/ScriptRunner.h"
#include "app/ServicesScript.h"
#include "app/SessionScript.h"
#include "app/StoryScript.h"
#include "app/TutorialScript.h"
#include "app/WidgetsScript.h"
#include "core/DebugPanel/DebugPanel.h"
#include "core/UI/PageDump.h"
#include "core/UI/UIAssistant.h"
#include "profile/Automation/ProfileCommands.h"
#include "profile/Automation/ProfileDumps.h"
#include "profile/UserData/UserDataHandler.h"
#include "services/Features/Analytics/AnalyticsDump.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The audio backend's newest records, oldest first: what played, on which object, and when.
nlohmann::ordered_json DumpSounds() {
    // Caps the list, not the count: `total` below still gives the number of records held.
    constexpr std::size_t kShown = 200;
    const std::vector<engine::AudioRecord>& records = engine::Audio::Records();
    // With 250 records the list starts at index 50; with 200 or fewer it starts at 0. The
    // comparison comes first because the sizes are unsigned and a plain subtraction would wrap
    // around.
    const std::size_t first = records.size() > kShown ? records.size() - kShown : 0;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (std::size_t i = first; i < records.size(); ++i) {
        const engine::AudioRecord& r = records[i];
        nlohmann::ordered_json item;
        item["kind"] = engine::AudioRecord::KindName(r.kind);
        item["clip"] = r.clip;
        item["source"] = r.source;
        item["frame"] = r.frame;
        item["realtime"] = engine::JsonMapper::FloatAsJsonNumber(r.time);
        list.push_back(std::move(item));
    }
    nlohmann::ordered_json out;
    out["total"] = records.size();
    out["records"] = std::move(list);
    return out;
}

// The whole rest of the line is the name, so a debug command whose name contains blanks can be
// called without quotes. When nothing matches, the error lists the names the panel knows.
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

// Presses a button through the event system at its centre: down in one frame, up in the
// next, so whatever lies in front of it gets the press instead.
void ClickCommand(ScriptRunner& r, const ScriptLine& line) {
    if (line.rest.empty())
        throw ScriptError("click: expected a button name or path");
    // Exactly one active, interactable match is needed. With none, a wider search collects the
    // objects that do match and says why each is unfit; with several, the error lists the paths,
    // so that the script can name one in full.
    const auto found = engine::UIQuery::FindClickable(line.rest);
    if (found.empty()) {
        std::string seen;
        for (const auto& c : engine::UIQuery::FindMatching(line.rest))
            seen += "\n  " + c.path + (c.active ? "" : " (inactive)") + (c.interactable ? "" : " (not interactable)");
        throw ScriptError("click: no active, interactable button '" + line.rest + "'" +
                          (seen.empty() ? std::string() : "; found:" + seen));
    }
    if (found.size() > 1) {
        std::string list;
        for (const auto& c : found)
            list += "\n  " + c.path;
        throw ScriptError("click: '" + line.rest + "' is ambiguous; candidates:" + list);
    }
    // The centre is taken as script coordinates, counted from the top-left corner; Down and Up
    // turn y over for the engine.
    const engine::Vector2 p = found.front().center;
    if (!r.Input().Contains(p.x, p.y))
        throw ScriptError("click: '" + found.front().path + "' is off the screen");
    // Down and Up have to alternate, so a press cannot start while `pointer down` is still in
    // force.
    if (r.Input().IsDown())
        throw ScriptError("click: the pointer is held down; release it with 'pointer up X Y' first");
    // The topmost object may be the button or something inside it: for "Menu/Play", the path
    // "Menu/Play/Label" is fine. The added slash keeps "Menu/PlayAll" from passing as a child.
    // Anything else only causes a warning, and the press goes ahead as a player's would.
    if (engine::GameObject* top = engine::UIQuery::TopObjectAt(p)) {
        const std::string topPath = engine::UIQuery::PathOf(*top);
        if (topPath != found.front().path && topPath.rfind(found.front().path + "/", 0) != 0)
            engine::Log::Warning("click: '" + topPath + "' lies in front of '" + found.front().path + "'");
    }
    r.Input().Down(p.x, p.y);
    r.Input().Up(p.x, p.y);
    r.DeliverInput();
}

// The index is checked here, so callers may ask for a word that is not there and get the usage
// text as the error.
int ReadInt(const ScriptLine& line, std::size_t index, const char* usage) {
    if (index >= line.args.size())
        throw ScriptError(std::string("expected '") + usage + "'");
    const std::optional<int> value = engine::ParseInt(line.args[index]);
    if (!value)
        throw ScriptError("'" + line.args[index] + "' is not a whole number (" + usage + ")");
    return *value;
}

// profile add-item ITEM N | profile set-item ITEM N | profile level N won|lost|left [SCORE]
// Each loads the profile from the stored preferences when none is loaded, then saves.
void ProfileCommand(ScriptRunner&, const ScriptLine& line) {
    // A line without words gets an empty verb, which matches no branch and ends at the error at
    // the bottom.
    const std::string verb = line.args.empty() ? std::string() : line.args[0];
    if (verb == "add-item" || verb == "set-item") {
        const char* usage = verb == "add-item" ? "profile add-item ITEM N" : "profile set-item ITEM N";
        if (line.args.size() != 3)
            throw ScriptError(std::string("expected '") + usage + "'");
        const auto item = ProfileCommands::ParseItem(line.args[1]);
        if (!item)
            throw ScriptError("profile: unknown item '" + line.args[1] + "'");
        // The number is read before either call, so a malformed N leaves the profile untouched.
        const int n = ReadInt(line, 2, usage);
        if (verb == "add-item")
            ProfileCommands::AddItem(*item, n);
        else
            ProfileCommands::SetItem(*item, n);
        return;
    }
    if (verb == "level") {
        const char* usage = "profile level N won|lost|left [SCORE]";
        if (line.args.size() != 3 && line.args.size() != 4)
            throw ScriptError(std::string("expected '") + usage + "'");
        const int level = ReadInt(line, 1, usage);
        const auto result = ProfileCommands::ParseResult(line.args[2]);
        if (!result)
            throw ScriptError("profile: expected won, lost or left, got '" + line.args[2] + "'");
        // A missing SCORE is recorded as 0. A malformed one throws while the arguments are being
        // evaluated, before anything is recorded.
        ProfileCommands::RecordLevel(level, *result, line.args.size() == 4 ? ReadInt(line, 3, usage) : 0);
        return;
    }
    throw ScriptError("profile: expected add-item, set-item or level, got '" + verb + "'");
}

/// `text` after its first `count` words and the blanks after them, as written: words are
/// separated by any run of spaces and tabs, as the script reader splits them.
std::string AfterWords(std::string_view text, std::size_t count) {
    // For "set-string name Ann  Lee" and a count of 2, `at` goes from 0 to 11 and then to 16, and
    // the result is "Ann  Lee" with both inner blanks. If the text has no more than `count` words,
    // `at` becomes npos and the result is empty.
    constexpr const char* kBlanks = " \t";
    std::size_t at = text.find_first_not_of(kBlanks);
    for (std::size_t i = 0; i < count && at != std::string_view::npos; ++i) {
        at = text.find_first_of(kBlanks, at);
        if (at != std::string_view::npos)
            at = text.find_first_not_of(kBlanks, at);
    }
    return at == std::string_view::npos ? std::string() : std::string(text.substr(at));
}

// userdata set-int KEY V | userdata set-string KEY TEXT
void UserDataCommand(ScriptRunner&, const ScriptLine& line) {
    // A known verb with the wrong number of words falls through to the same usage error as an
    // unknown verb.
    const std::string verb = line.args.empty() ? std::string() : line.args[0];
    if (verb == "set-int" && line.args.size() == 3) {
        UserDataHandler::SetInt(line.args[1], ReadInt(line, 2, "userdata set-int KEY V"));
        return;
    }
    if (verb == "set-string" && line.args.size() >= 3) {
        // TEXT is cut from the rest of the line and not joined from the words, which would lose
        // runs of blanks inside it. Blanks at its end are already gone, because the reader trims
        // the line.
        UserDataHandler::SetString(line.args[1], AfterWords(line.rest, 2));
        return;
    }
    throw ScriptError("expected 'userdata set-int KEY V' or 'userdata set-string KEY TEXT'");
}

} // namespace

void GameHooks::Install() {
    ScriptRunner::RegisterCommand("profile", &ProfileCommand);
    ScriptRunner::RegisterCommand("userdata", &UserDataCommand);
    Dumps::Register("page", [] { return DumpPage(); });
    ScriptRunner::RegisterSubject("page", [] { return UIAssistant::CurrentPageName(); });
    Dumps::Register("profile", [] { return ProfileDumps::DumpProfile(); });
    Dumps::Register("userdata", [] { return ProfileDumps::DumpUserData(); });
    ScriptRunner::RegisterCommand("click", &ClickCommand);
    // The interface, the preferences and the ad calls deliver their JSON as text. It is parsed
    // into the ordered type so that the keys keep their order; malformed text throws, and the
    // runner reports that as a failure of the line.
    Dumps::Register("ui", [] { return nlohmann::ordered_json::parse(engine::UIQuery::DumpUi()); });
    Dumps::Register("prefs", [] { return nlohmann::ordered_json::parse(engine::Prefs::ToJsonText()); });
    Dumps::Register("analytics", [] { return DumpAnalytics(); });
    Dumps::Register("sounds", [] { return DumpSounds(); });
    Dumps::Register("ads",
                    [] { return nlohmann::ordered_json::parse(engine::AdNetwork::Instance().Calls().ToJson()); });
    AdsHooks::Install();
    ScriptRunner::RegisterCommand("debug", &DebugCommand);
    BoardScript::Install();
    CameraScript::Install();
    FingerScript::Install();
    SessionScript::Install();
    RulesScript::Install();
    ServicesScript::Install();
    StoryScript::Install();
    WidgetsScript::Install();
    BoostersScript::Install();
    TutorialScript::Install();
}
