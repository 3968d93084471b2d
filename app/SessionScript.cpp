/*
 * Lets a script start a match-three level, make a move, raise the application's pause event and
 * read the session's state. The commands run frames through ScriptRunner until the game reaches
 * the state they need, act on it, and for a level or a move wait again for the result. They share
 * no state of their own: what they know comes from the game's static instances, which are read
 * again after a wait because the frames in between may have replaced them. A failed check throws
 * ScriptError, which stops the script. Install has to run before the script does, since command
 * names are checked before the first line.
 */
#include "app/SessionScript.h"

#include "engine/base/NumberText.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Transform.h"
#include "engine/runtime/TypeInfo.h"
#include "engine/ui/Text.h"

#include "app/Dumps.h"
#include "app/RulesScript.h"
#include "app/ScriptError.h"
#include "app/ScriptRunner.h"
#include "board/Features/Ingredient/IngredientGoalCounter.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Reaction.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "core/Assistants/Project.h"
#include "core/Assistants/StoryLink.h"
#include "core/UI/CPanel.h"
#include "core/UI/UIAssistant.h"
#include "match/CompleteBonus/CompleteBonus.h"
#include "match/CompleteBonus/SkipBonus.h"
#include "match/ControlAssistant.h"
#include "match/Features/Boosters/Pearl/ChipsProvider.h"
#include "match/Features/LevelMap/StartLevelButton.h"
#include "match/Features/MatchThreeSwap/MatchThreeSwapRule.h"
#include "match/LevelAssistant.h"
#include "match/LevelGoals/ColorCollectionGoal.h"
#include "match/LevelGoals/FloodGoal.h"
#include "match/LevelGoals/ILevelGoal.h"
#include "match/LevelGoals/IngredientsGoal.h"
#include "match/Rules/LevelRule.h"
#include "match/SessionAssistant.h"
#include "match/SessionInfo.h"
#include "match/UI/TargetCounters/TargetCounter.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

using nlohmann::ordered_json;
using Tavrik::GameCore::int2;

namespace {

// Seconds allowed for each single wait, not for a whole command: a swap may use them once waiting
// for the board and once more waiting for the move to end.
constexpr float kSessionTimeout = 30.0f;
// Pointer moves between press and release. Each is delivered before the next is queued, so the
// drag takes at least this many frames.
constexpr int kSwapFrames = 10;

// A missing session and a session without a rule both read as NA, so callers can compare the text
// without null checks of their own.
std::string ModeName() {
    SessionInfo* session = SessionInfo::current.get();
    const LevelRule* rule = session ? session->rule.Get() : nullptr;
    return kPlayingModeTable.ToString(rule ? rule->GetMode() : PlayingMode::NA);
}

// An argument that is absent and one that is not a whole number end in the same error, which shows
// `usage` as the expected form.
int Int(const ScriptLine& line, std::size_t index, const char* usage) {
    const std::optional<int> value = index < line.args.size() ? engine::ParseInt(line.args[index]) : std::nullopt;
    if (!value)
        throw ScriptError(std::string("expected '") + usage + "'");
    return *value;
}

// The start button on the selected-level popup's panels, shown or not.
StartLevelButton* PopupStartButton() {
    const UIAssistant* pages = UIAssistant::main.Get();
    const UIAssistant::Page* popup = pages ? pages->GetPage("LevelSelectedPopup") : nullptr;
    if (!popup)
        return nullptr;
    // Panels whose reference is gone are passed over, and the first button found wins.
    for (const engine::Ref<CPanel>& panel : popup->panels)
        if (const CPanel* p = panel.Get())
            if (StartLevelButton* button = p->gameObject().GetComponentInChildren<StartLevelButton>(true))
                return button;
    return nullptr;
}

// Starts a level the way the popup does: the design is loaded and selected, the popup's own start
// button is clicked, and the command returns once a new session exists. The checks that need no
// frames come first, so a wrong call fails before the game moves on.
void StartLevel(ScriptRunner& runner, const ScriptLine& line) {
    ScriptRunner::ExpectArgs(line, 1, "start-level N");
    const int number = Int(line, 0, "start-level N");
    const std::string name = "start-level " + std::to_string(number) + ": ";
    if (StoryLink::IsStoryActive())
        throw ScriptError(name + "the story is active; it chooses the level");
    SessionAssistant* assistant = SessionAssistant::instance.Get();
    LevelAssistant* levels = LevelAssistant::instance.Get();
    if (!assistant || !levels)
        throw ScriptError(name + "no match-three scene is running (start with --scene \"Game 1\")");
    // A session object may remain while nothing is played. It blocks the start only when it says
    // it is playing or its mode is something other than NA.
    if (SessionInfo::current && (SessionInfo::current->isPlaying() || ModeName() != "NA"))
        throw ScriptError(name + "level " + std::to_string(SessionInfo::current->level()) + " is being played");
    // The condition looks the instance up on every test instead of capturing `levels`, as the
    // frames run here may destroy or replace it. That is also why `levels` is fetched again below.
    if (runner.RunUntil([] { return LevelAssistant::instance && LevelAssistant::instance->loaded(); },
                        kSessionTimeout) != ScriptRunner::WaitResult::Done)
        throw ScriptError(name + "the level count was not read");
    levels = LevelAssistant::instance.Get();
    std::shared_ptr<LevelDesign> design = levels->GetDesign(number);
    if (!design)
        throw ScriptError(name + "level " + std::to_string(number) + " cannot be read: " + levels->lastError());
    // The click carries no level number, so the chosen design must be in place before the button
    // is pressed.
    LevelDesign::selected = design;
    Project::RefreshRandomSeed();
    StartLevelButton* start = PopupStartButton();
    if (!start)
        throw ScriptError(name + "the page \"LevelSelectedPopup\" has no StartLevelButton");
    // Kept only to be compared, never dereferenced, because the click may end the old session.
    // When there was none, `before` is null and the first session to appear ends the wait.
    const SessionInfo* before = SessionInfo::current.get();
    start->OnClick();
    if (runner.RunUntil([before] { return SessionInfo::current && SessionInfo::current.get() != before; },
                        kSessionTimeout) != ScriptRunner::WaitResult::Done)
        throw ScriptError(name + "the session did not start");
}

// Returns a rule that is never null: no session, no rule and a rule of another kind all throw,
// with `verb` opening the message.
MatchThreeSwapRule* SwapRule(const std::string& verb) {
    SessionInfo* session = SessionInfo::current.get();
    auto* rule = session ? dynamic_cast<MatchThreeSwapRule*>(session->rule.Get()) : nullptr;
    if (!rule)
        throw ScriptError(verb + ": no swap level is being played");
    return rule;
}

// A cell's centre in script pixels; fails when it is off the screen.
engine::Vector2 CellOnScreen(ScriptRunner& runner, const int2& at, const std::string& verb) {
    Slot* cell = Slot::HasSlot(at);
    if (!cell)
        throw ScriptError(verb + ": no cell at " + at.ToString());
    const engine::Camera* camera = engine::Camera::main();
    if (!camera)
        throw ScriptError(verb + ": no camera");
    const engine::Vector3 screen = camera->WorldToScreenPoint(cell->transform().position());
    // The camera's y is turned over because script pixels count down from the top: on a screen
    // 1080 high, a camera y of 300 becomes 780.
    const engine::Vector2 point{screen.x, static_cast<float>(engine::Screen::height()) - screen.y};
    if (!runner.Input().Contains(point.x, point.y))
        throw ScriptError(verb + ": the cell " + at.ToString() + " is off the screen");
    return point;
}

// Makes a move by dragging the pointer from one cell to the other, so it passes through the game's
// own input handling. The order is: check the arguments, wait until the board takes moves, choose
// the cells, drag, then wait until the rule is no longer swapping.
void Swap(ScriptRunner& runner, const ScriptLine& line) {
    const std::string verb = "swap";
    const bool best = line.args.size() == 1 && line.args[0] == "best";
    if (!best) {
        ScriptRunner::ExpectArgs(line, 4, "swap X1 Y1 X2 Y2 | swap best");
        const int2 a{Int(line, 0, "swap X1 Y1 X2 Y2"), Int(line, 1, "swap X1 Y1 X2 Y2")};
        const int2 b{Int(line, 2, "swap X1 Y1 X2 Y2"), Int(line, 3, "swap X1 Y1 X2 Y2")};
        // Only cells sharing a side have a distance of exactly 1. From (2,3), the cell (3,3) gives
        // 1 and passes, while the diagonal (3,4) gives 2 and the same cell gives 0, and both are
        // refused.
        if (std::abs(a.x - b.x) + std::abs(a.y - b.y) != 1)
            throw ScriptError("swap: " + a.ToString() + " and " + b.ToString() + " are not neighbours");
    }
    // The result is dropped on purpose: the call makes the command fail at once when no swap level
    // runs, instead of waiting for the full time-out.
    SwapRule(verb);
    auto ready = [] {
        const ControlAssistant* control = ControlAssistant::main.Get();
        return ModeName() == "Wait" && control && control->delivering();
    };
    if (runner.RunUntil(ready, kSessionTimeout) != ScriptRunner::WaitResult::Done)
        throw ScriptError("swap: the board did not wait for a move (mode " + ModeName() + ")");
    // Looked up only after the wait, since a pointer taken earlier could belong to a session that
    // ended meanwhile.
    MatchThreeSwapRule* rule = SwapRule(verb);
    int2 from;
    int2 to;
    if (best) {
        const std::vector<MatchThreeSwapRule::Move> moves = rule->FindMoves();
        if (moves.empty())
            throw ScriptError("swap best: there is no move");
        const MatchThreeSwapRule::Move* chosen = &moves.front();
        // The strict comparison keeps the earliest of equal moves: potentials 3, 5, 5 choose the
        // second. The choice is therefore repeatable for the same list.
        for (const MatchThreeSwapRule::Move& move : moves)
            if (move.potencial > chosen->potencial)
                chosen = &move;
        from = chosen->from;
        to = chosen->to;
    } else {
        from = {Int(line, 0, "swap X1 Y1 X2 Y2"), Int(line, 1, "swap X1 Y1 X2 Y2")};
        to = {Int(line, 2, "swap X1 Y1 X2 Y2"), Int(line, 3, "swap X1 Y1 X2 Y2")};
    }
    // Both points are worked out before the press, so a cell that is missing or off the screen
    // fails without leaving the pointer held down.
    const engine::Vector2 a = CellOnScreen(runner, from, verb);
    const engine::Vector2 b = CellOnScreen(runner, to, verb);
    if (runner.Input().IsDown())
        throw ScriptError("swap: the pointer is held down; release it with 'pointer up X Y' first");
    runner.Input().Down(a.x, a.y);
    runner.DeliverInput();
    // Starting at 1 skips the point already pressed, and ending at kSwapFrames lands on the
    // target. With a.x 100 and b.x 200 the moves go to 110, 120 and so on up to 200, where the
    // release follows.
    for (int i = 1; i <= kSwapFrames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kSwapFrames);
        runner.Input().Move(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
        runner.DeliverInput();
    }
    runner.Input().Up(b.x, b.y);
    runner.DeliverInput();
    // A session that is gone, or one with another rule, counts as done, so a level change during
    // the swap does not run into the time-out.
    auto done = [] {
        SessionInfo* session = SessionInfo::current.get();
        auto* r = session ? dynamic_cast<MatchThreeSwapRule*>(session->rule.Get()) : nullptr;
        return !r || !r->swaping;
    };
    if (runner.RunUntil(done, kSessionTimeout) != ScriptRunner::WaitResult::Done)
        throw ScriptError("swap: the swap did not end");
}

void AppPause(ScriptRunner& runner, const ScriptLine& line) {
    ScriptRunner::ExpectArgs(line, 1, "app-pause on|off");
    if (line.args[0] != "on" && line.args[0] != "off")
        throw ScriptError("app-pause: expected on or off, got '" + line.args[0] + "'");
    // Anything but the two words was refused above, so a false comparison here can only mean
    // `off`.
    engine::Runtime::RaiseApplicationPause(line.args[0] == "on");
    runner.Step();
}

// Flat order x, y, width, height: an area at (1, 2) of size 9 by 8 becomes [1,2,9,8].
ordered_json Area(const Tavrik::GameCore::area& value) {
    return ordered_json::array({value.position.x, value.position.y, value.size.x, value.size.y});
}

// A reaction's C++ class name without namespaces, nested classes joined by '.'.
std::string ReactionName(const Reaction& reaction) {
    std::string name = engine::detail::DemangledName(typeid(reaction));
    // The search resumes just past the inserted dot. In "RocketChip::RocketChipStackCleaner" the
    // separator is at 10, becomes one dot there, and the next search starts at 11.
    for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1))
        name.replace(at, 2, ".");
    return name;
}

// The keys are printed in the order they are assigned, because ordered_json keeps insertion order;
// moving a block changes the text of the dump. The rule may be null even when a session exists, so
// whatever is read from it needs a null case.
ordered_json DumpSession() {
    SessionInfo* session = SessionInfo::current.get();
    ordered_json out;
    out["current"] = session != nullptr;
    const LevelAssistant* levels = LevelAssistant::instance.Get();
    out["levelCount"] = levels ? ordered_json(levels->LevelCount) : ordered_json(nullptr);
    out["adshowdown"] = SessionAssistant::adshowdown;
    const SkipBonus* skip = SkipBonus::main.Get();
    out["skipShown"] = skip && skip->activeSelf();
    // Without a session the dump ends here, so a reader has to look at `current` before relying on
    // the keys below.
    if (!session)
        return out;
    LevelRule* rule = session->rule.Get();
    out["level"] = session->level();
    out["rule"] = rule ? ordered_json(rule->gameObject().GetName()) : ordered_json(nullptr);
    out["mode"] = ModeName();
    out["isPlaying"] = session->isPlaying();
    out["moves"] = session->GetMovesCount();
    out["score"] = session->score;
    out["stars"] = session->starCount;
    out["starScores"] = session->StarScores();
    out["swapEvent"] = session->swapEvent;
    out["matchDate"] = session->matchDate();
    ordered_json colors = ordered_json::array();
    for (const auto& [key, value] : session->colorMask())
        colors.push_back(kItemColorTable.ToString(key));
    out["colorMask"] = colors;
    out["deep"] = session->isDeep();
    out["deepIndex"] = session->deepIndex;
    out["activeArea"] = Area(session->activeArea());
    out["boosterSelected"] = session->boosterSelected;
    out["booster"] =
        session->mBooster ? ordered_json(session->mBooster->gameObject().GetName()) : ordered_json(nullptr);
    out["settings"] = {{"mBoostersEnable", session->settings.mBoostersEnable},
                       {"sBoostersEnable", session->settings.sBoostersEnable},
                       {"allowsToSave", session->settings.allowsToSave},
                       {"showHints", session->settings.showHints}};
    out["targetsLatched"] = session->_isCompleteTarget;
    out["targetsFailed"] = session->IsFaildedTarget();
    ordered_json goals = ordered_json::array();
    for (const engine::Ref<ILevelGoal>& ref : session->goals) {
        ILevelGoal* goal = ref.Get();
        // Goals that no longer exist are left out, so the list may be shorter than the session's
        // own.
        if (!goal)
            continue;
        ordered_json remaining = nullptr;
        // Takes the counter's displayed text, not a number. Each usable counter overwrites the one
        // before, so the last one wins, and the value stays null when there is none.
        for (const engine::Ref<TargetCounter>& counter : goal->counters)
            if (TargetCounter* c = counter.Get(); c && c->counter)
                remaining = c->counter->text();
        ordered_json entry = {
            {"type", goal->GetType().GetName()},
            {"template", goal->original() ? ordered_json(goal->original()->GetName()) : ordered_json(nullptr)},
            {"complete", goal->PeekComplete()},
            {"failed", goal->IsFailed()},
            {"remaining", remaining}};
        // The flood goal: its soda row, the row to reach and the surface's height (null while hidden).
        if (const auto* flood = dynamic_cast<const FloodGoal*>(goal)) {
            entry["count"] = flood->count;
            entry["target"] = flood->GetTargetCount();
            const engine::Transform* surface = flood->sodaLevel.Get();
            // Widening the float directly would expose its rounding, 0.1f showing as
            // 0.10000000149011612. The height is therefore read back from its text form, with
            // plain widening as the fallback if that text does not parse.
            entry["surface"] = surface && surface->gameObject().activeInHierarchy()
                                   ? ordered_json(engine::ParseDouble(engine::FloatToString(surface->position().y))
                                                      .value_or(static_cast<double>(surface->position().y)))
                                   : ordered_json(nullptr);
        }
        // Ingredients: the class-wide table; colours: each colour's remainder.
        if (dynamic_cast<const IngredientsGoal*>(goal)) {
            // The entries come from a static call that takes no goal, so two ingredient goals
            // would show the same table.
            ordered_json table = ordered_json::array();
            for (const IngredientGoalCounter::Entry& row : IngredientGoalCounter::Entries())
                table.push_back(
                    {{"key", row.key}, {"kind", kIngredientIdTable.ToString(row.kind)}, {"remaining", row.remaining}});
            entry["table"] = table;
        }
        if (const auto* colorGoal = dynamic_cast<const ColorCollectionGoal*>(goal)) {
            ordered_json targets = ordered_json::object();
            for (const auto& [color, left] : colorGoal->colorTarget)
                targets[kItemColorTable.ToString(color)] = left;
            entry["targets"] = targets;
        }
        goals.push_back(std::move(entry));
    }
    out["goals"] = goals;
    ordered_json praises = ordered_json::array();
    // This list belongs to the LevelRule class, not to the session being dumped.
    for (const LevelRule::PlayedPraise& praise : LevelRule::praises)
        praises.push_back({{"name", praise.name}, {"score", praise.score}});
    out["praises"] = praises;
    // The extra reactions added in play (the pearl booster's chip providers).
    ordered_json providers = ordered_json::array();
    // Providers of other kinds are passed over without a trace in the dump.
    for (const std::shared_ptr<IReactionProvider>& reaction : session->reactions)
        if (const auto* provider = dynamic_cast<const ChipsProvider*>(reaction.get()))
            providers.push_back({{"moves", provider->moves},
                                 {"period", provider->movesPeriod.ToString()},
                                 {"count", provider->chipsCount.ToString()},
                                 {"templates", provider->TemplateNames()}});
    out["providers"] = providers;
    CompleteBonus* bonus = rule ? rule->bonus.Get() : nullptr;
    out["bonus"] = bonus ? ordered_json{{"template", bonus->original() ? ordered_json(bonus->original()->GetName())
                                                                       : ordered_json(nullptr)},
                                        {"skipPressed", bonus->IsSkipPressed},
                                        {"complete", bonus->IsComplete()}}
                         : ordered_json(nullptr);
    // The swap rule is described here and the others are left to RulesScript, with null when it
    // has no state to give. A null rule fails this cast too and is handed on to RuleState as null.
    if (auto* swap = dynamic_cast<MatchThreeSwapRule*>(rule)) {
        ordered_json last = ordered_json::array();
        // A cell that no longer exists leaves a null in its place, so the remaining entries keep
        // their positions.
        for (const engine::Ref<Slot>& cell : MatchThreeSwapRule::lastSwaped)
            last.push_back(cell ? ordered_json::array({cell->x(), cell->y()}) : ordered_json(nullptr));
        out["ruleState"] = {{"matchTrick", swap->matchTrick},
                            {"mixTrick", swap->mixTrick},
                            {"swaping", swap->swaping},
                            {"lastSwaped", last}};
    } else if (std::optional<ordered_json> state = RulesScript::RuleState(rule)) {
        out["ruleState"] = std::move(*state);
    } else {
        out["ruleState"] = nullptr;
    }
    // The session's board reactions in run order, each under its class name ("IceReaction",
    // "RocketChip.RocketChipStackCleaner").
    ordered_json reactions = ordered_json::array();
    // Empty entries are skipped, and a class that occurs twice is listed twice.
    if (rule)
        for (const std::unique_ptr<Reaction>& reaction : rule->reactions)
            if (reaction)
                reactions.push_back(ReactionName(*reaction));
    out["reactions"] = reactions;
    return out;
}

} // namespace

// Meant to run once: registering a command or subject name that is already taken throws
// std::logic_error.
void SessionScript::Install() {
    ScriptRunner::RegisterCommand("start-level", &StartLevel);
    ScriptRunner::RegisterCommand("swap", &Swap);
    ScriptRunner::RegisterCommand("app-pause", &AppPause);
    Dumps::Register("session", [] { return DumpSession(); });
    // The value and the check use the same mode table, so a name the table cannot parse is refused
    // at once rather than waited for.
    ScriptRunner::RegisterSubject(
        "mode", [] { return ModeName(); },
        [](const std::string& value) { return kPlayingModeTable.Parse(value).has_value(); });
}
