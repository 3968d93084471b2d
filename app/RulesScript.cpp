/*
 * Plays tap and chain levels for a script and describes the state of their rules as JSON. A
 * command waits until the control assistant delivers input, turns board cells into screen points
 * and then sends pointer events, running frames in between so that the game sees a press, moves
 * and a release. The `best` forms choose their cells themselves, both starting from the same
 * search for the largest group. The state functions only read, and are reached through RuleState,
 * which picks one by the rule's type.
 */
#include "app/RulesScript.h"

#include "engine/base/NumberText.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Transform.h"

#include "app/Dumps.h"
#include "app/ScriptError.h"
#include "app/ScriptRunner.h"
#include "board/Items/IBomb.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Slot.h"
#include "board/SpecialRenderers/Line.h"
#include "core/Assistants/GameCore/Utils.h"
#include "match/ControlAssistant.h"
#include "match/Features/MatchChain/MatchChainRule.h"
#include "match/Features/MatchChain/StackBackground.h"
#include "match/Features/MatchClick/MatchClickRule.h"
#include "match/Rules/LevelRule.h"
#include "match/SessionInfo.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

using nlohmann::ordered_json;
using Tavrik::GameCore::int2;
using Tavrik::GameCore::Side;
using Tavrik::GameCore::Utils;

namespace {

// Limit of one wait in seconds of game time. Frames in which game time stands still count with
// their unscaled time, so a paused game runs into the limit too.
constexpr float kTimeout = 30.0f;
// Pointer moves from one chain cell to the next; the pointer also passes through points between
// the cells.
constexpr int kChainStepFrames = 4;

// Null when there is no session or the session has no rule. Callers test the result, mostly
// through a dynamic_cast, which turns null into null.
LevelRule* CurrentRule() {
    SessionInfo* session = SessionInfo::current.get();
    return session ? session->rule.Get() : nullptr;
}

// A missing word and a word that is not a whole number end in the same usage error.
int Int(const ScriptLine& line, std::size_t index, const std::string& usage) {
    const std::optional<int> value = index < line.args.size() ? engine::ParseInt(line.args[index]) : std::nullopt;
    if (!value)
        throw ScriptError("expected '" + usage + "'");
    return *value;
}

ordered_json Point(const int2& at) { return ordered_json::array({at.x, at.y}); }

ordered_json ColorJson(const engine::Color& c) { return ordered_json::array({c.r, c.g, c.b, c.a}); }

// A cell's centre in script pixels; fails when there is no such cell or it is off the screen.
engine::Vector2 CellOnScreen(ScriptRunner& runner, const int2& at, const std::string& verb) {
    Slot* cell = Slot::HasSlot(at);
    if (!cell)
        throw ScriptError(verb + ": no cell at " + at.ToString());
    const engine::Camera* camera = engine::Camera::main();
    if (!camera)
        throw ScriptError(verb + ": no camera");
    const engine::Vector3 screen = camera->WorldToScreenPoint(cell->transform().position());
    // The camera measures y from the bottom edge, the script from the top: on a screen 800 high,
    // 600 becomes 200. ScriptInput turns it back when it injects the event.
    const engine::Vector2 point{screen.x, static_cast<float>(engine::Screen::height()) - screen.y};
    if (!runner.Input().Contains(point.x, point.y))
        throw ScriptError(verb + ": the cell " + at.ToString() + " is off the screen");
    return point;
}

std::string ModeName() {
    const LevelRule* rule = CurrentRule();
    return kPlayingModeTable.ToString(rule ? rule->GetMode() : PlayingMode::NA);
}

// Waits until the control assistant hands input to the rule, whatever the mode.
void WaitForInput(ScriptRunner& runner, const std::string& verb) {
    // Tested first, because without a rule the wait below could only end in a misleading timeout.
    if (!CurrentRule())
        throw ScriptError(verb + ": no level is being played");
    // The assistant is looked up again for each frame, and its absence just means that input is
    // not being delivered yet.
    auto delivering = [] {
        const ControlAssistant* control = ControlAssistant::main.Get();
        return control && control->delivering();
    };
    if (runner.RunUntil(delivering, kTimeout) != ScriptRunner::WaitResult::Done)
        throw ScriptError(verb + ": input did not reach the rule (mode " + ModeName() + ")");
    if (runner.Input().IsDown())
        throw ScriptError(verb + ": the pointer is held down; release it with 'pointer up X Y' first");
}

// The first cell of the largest group (the first of equal ones); none without a group.
std::optional<int2> LargestGroupStart() {
    // The tap rule's group search is static and reads the board, so the chain command uses it as
    // well.
    const std::vector<std::vector<Slot*>> groups = MatchClickRule::FindMoves();
    const std::vector<Slot*>* best = nullptr;
    for (const std::vector<Slot*>& group : groups)
        if (!best || group.size() > best->size())
            best = &group;
    if (!best)
        return std::nullopt;
    return best->front()->position;
}

void TapCell(ScriptRunner& runner, const ScriptLine& line) {
    const std::string verb = "tap-cell";
    const bool best = line.args.size() == 1 && line.args[0] == "best";
    int2 at;
    if (best) {
        auto* rule = dynamic_cast<MatchClickRule*>(CurrentRule());
        if (!rule)
            throw ScriptError("tap-cell best: no tap level is being played");
        // The wait comes before the choice, because the frames it runs can change the groups on
        // the board.
        WaitForInput(runner, verb);
        if (std::optional<int2> start = LargestGroupStart()) {
            at = *start;
        } else {
            // Without a group, the first bomb is tapped instead. It counts only if it is also slot
            // content and sits in a slot, as the slot supplies the position.
            const std::vector<IBomb*> bombs = rule->FindPowerups();
            const auto* content = bombs.empty() ? nullptr : dynamic_cast<const ISlotContent*>(bombs.front());
            if (!content || !content->slot)
                throw ScriptError("tap-cell best: there is no group and no bomb to tap");
            at = content->slot->position;
        }
    } else {
        ScriptRunner::ExpectArgs(line, 2, "tap-cell X Y | tap-cell best");
        // Coordinates are read before the wait, so a typing mistake is reported without running a
        // frame.
        at = {Int(line, 0, "tap-cell X Y"), Int(line, 1, "tap-cell X Y")};
        WaitForInput(runner, verb);
    }
    const engine::Vector2 point = CellOnScreen(runner, at, verb);
    // Press and release are delivered separately: the game has processed the press before the
    // release is queued.
    runner.Input().Down(point.x, point.y);
    runner.DeliverInput();
    runner.Input().Up(point.x, point.y);
    runner.DeliverInput();
    // The rule is looked up anew for each frame, since the tap may finish the level. No rule, or a
    // rule of another type, counts as ended just as a finished match does.
    auto ended = [] {
        const auto* rule = dynamic_cast<const MatchClickRule*>(CurrentRule());
        return !rule || !rule->matching;
    };
    if (runner.RunUntil(ended, kTimeout) != ScriptRunner::WaitResult::Done)
        throw ScriptError("tap-cell: the tap did not end");
}

// A walk the chain rule accepts, from the first cell of the largest group: each next cell is
// the first straight neighbour (right, top, left, bottom) of the chain's colour, or universal.
std::vector<int2> GreedyChain(const MatchChainRule& rule) {
    // Empty when the board has no group. The walk never goes back, so it can stop short of the
    // longest possible chain.
    std::vector<int2> chain;
    const std::optional<int2> start = LargestGroupStart();
    Slot* cell = start ? Slot::HasSlot(*start) : nullptr;
    if (!cell)
        return chain;
    ItemColor color = cell->color();
    // Cells already in the chain; without this check the walk would step back and forth between
    // two neighbours.
    std::vector<const Slot*> taken{cell};
    chain.push_back(cell->position);
    // The start cell counts towards the limit: a maxStackSize of 5 allows at most four further
    // cells.
    while (static_cast<int>(chain.size()) < rule.maxStackSize) {
        Slot* next = nullptr;
        for (const Side side : Utils::straightSides) {
            // A neighbour is passed over when it is missing, inactive, not interactive, already
            // taken or of a colour that cannot be matched.
            Slot* near = cell->Item(side);
            if (!near || !near->isActiveSlot || !Slot::IsInteractive(*near) ||
                std::find(taken.begin(), taken.end(), near) != taken.end())
                continue;
            const ItemColor nearColor = near->color();
            if (!ItemColorUtils::IsMatchableColor(nearColor))
                continue;
            // A universal neighbour fits any chain, and a chain that is still universal accepts
            // any matchable neighbour.
            if (nearColor == color || ItemColorUtils::IsUniversalColor(nearColor) ||
                ItemColorUtils::IsUniversalColor(color)) {
                next = near;
                break;
            }
        }
        if (!next)
            break;
        // A chain that began with a universal cell takes the colour of the next one: after
        // universal and red, only red or universal cells fit. If the next cell is universal too,
        // the colour stays open.
        if (ItemColorUtils::IsUniversalColor(color))
            color = next->color();
        taken.push_back(next);
        chain.push_back(next->position);
        cell = next;
    }
    return chain;
}

void Chain(ScriptRunner& runner, const ScriptLine& line) {
    const std::string verb = "chain";
    const std::string usage = "chain X1 Y1 [X2 Y2 ...] | chain best";
    // Checked ahead of the wait, so that the command fails at once on a level of another kind.
    auto* rule = dynamic_cast<MatchChainRule*>(CurrentRule());
    if (!rule)
        throw ScriptError("chain: no chain level is being played");
    const bool best = line.args.size() == 1 && line.args[0] == "best";
    std::vector<int2> cells;
    if (best) {
        WaitForInput(runner, verb);
        // Looked up again, because the frames run during the wait may have ended the level or
        // replaced its rule.
        rule = dynamic_cast<MatchChainRule*>(CurrentRule());
        if (!rule)
            throw ScriptError("chain best: no chain level is being played");
        cells = GreedyChain(*rule);
        // `best` insists on at least two cells, while a list of coordinates may name a single one,
        // which is then pressed and released in place.
        if (cells.size() < 2)
            throw ScriptError("chain best: there is no chain of two cells");
    } else {
        if (line.args.empty() || line.args.size() % 2 != 0)
            throw ScriptError("expected '" + usage + "' (pairs of cell coordinates)");
        // The even count checked above guarantees that each X has its Y at i + 1.
        for (std::size_t i = 0; i < line.args.size(); i += 2)
            cells.push_back({Int(line, i, usage), Int(line, i + 1, usage)});
        WaitForInput(runner, verb);
    }
    // All the points are worked out before the press, so a missing or off-screen cell rejects the
    // line without leaving the pointer held down.
    std::vector<engine::Vector2> points;
    for (const int2& at : cells)
        points.push_back(CellOnScreen(runner, at, verb));
    runner.Input().Down(points.front().x, points.front().y);
    runner.DeliverInput();
    for (std::size_t i = 1; i < points.size(); ++i) {
        const engine::Vector2 from = points[i - 1];
        const engine::Vector2 to = points[i];
        for (int step = 1; step <= kChainStepFrames; ++step) {
            // t runs through 0.25, 0.5, 0.75 and 1, so going from x 100 to 180 gives 120, 140, 160
            // and 180. The last step lands on the cell itself; step 0 is left out because the
            // pointer is already there.
            const float t = static_cast<float>(step) / static_cast<float>(kChainStepFrames);
            runner.Input().Move(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
            runner.DeliverInput();
        }
    }
    runner.Input().Up(points.back().x, points.back().y);
    runner.DeliverInput();
}

// The groups are searched for on the board when the dump is made, while the flags and helpers come
// from the rule.
ordered_json TapState(const MatchClickRule& rule) {
    ordered_json groups = ordered_json::array();
    for (const std::vector<Slot*>& group : MatchClickRule::FindMoves()) {
        ordered_json cells = ordered_json::array();
        for (const Slot* cell : group)
            cells.push_back(Point(cell->position));
        groups.push_back(cells);
    }
    ordered_json helpers = ordered_json::array();
    for (const MatchClickRule::HelperShown& shown : rule.Helpers())
        helpers.push_back({{"pos", Point(shown.position)}, {"texture", shown.texture}});
    return {{"matching", rule.matching}, {"mixTrick", rule.mixTrick}, {"groups", groups}, {"helpers", helpers}};
}

ordered_json ChainState(const MatchChainRule& rule) {
    ordered_json stack = ordered_json::array();
    // An empty reference is written as null and not skipped, so the list keeps the stack's length
    // and order.
    for (const engine::Ref<Slot>& cell : rule.slot_stack)
        stack.push_back(cell ? Point(cell->position) : ordered_json(nullptr));
    // Stays null while the rule has no line, which sets that apart from a line without points.
    ordered_json linePart = nullptr;
    if (const Line* drawn = rule.line.Get()) {
        ordered_json points = ordered_json::array();
        for (const engine::Vector2& p : drawn->points)
            points.push_back(ordered_json::array({p.x, p.y}));
        const engine::MeshRenderer* renderer = rule.line_renderer.Get();
        // The tint is null when there is no renderer or its material has no "_TintColor" entry.
        linePart = {{"points", points},
                    {"tint", renderer && renderer->material.colors.count("_TintColor") != 0
                                 ? ColorJson(renderer->material.GetColor("_TintColor"))
                                 : ordered_json(nullptr)}};
    }
    // Null until there is a background request to report.
    ordered_json background = nullptr;
    if (const std::optional<StackBackground::Request>& request = StackBackground::last())
        background = {{"color", ColorJson(request->color)}, {"fill", request->power}};
    return {{"filling", rule.filling},
            {"stackColor", kItemColorTable.ToString(rule.stackColor)},
            {"stack", stack},
            {"lastStackSize", rule.lastStackSize},
            {"longLineTrick", rule.longLineTrick},
            {"praisePending", rule.praisePending},
            {"maxStackSize", rule.maxStackSize},
            {"line", linePart},
            {"background", background},
            {"events",
             {{"onStartFillingStack", rule.events.onStartFillingStack},
              {"onStackCountChanged", rule.events.onStackCountChanged},
              {"onReleaseStack", rule.events.onReleaseStack},
              {"onSuperMatch", rule.events.onSuperMatch},
              {"onHitSolution", rule.events.onHitSolution}}}};
}

} // namespace

// Null passes through both casts and gives none, so the caller need not check for a rule first.
std::optional<ordered_json> RulesScript::RuleState(LevelRule* rule) {
    if (const auto* tap = dynamic_cast<const MatchClickRule*>(rule))
        return TapState(*tap);
    if (const auto* chain = dynamic_cast<const MatchChainRule*>(rule))
        return ChainState(*chain);
    return std::nullopt;
}

void RulesScript::Install() {
    ScriptRunner::RegisterCommand("tap-cell", &TapCell);
    ScriptRunner::RegisterCommand("chain", &Chain);
}
