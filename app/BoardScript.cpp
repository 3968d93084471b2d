/*
 * Turns a `board` line into calls on the running bench. BoardCommand takes the verb from the first
 * word, checks the remaining words, then acts; mistakes in the line become a ScriptError. Loading
 * and removing take several frames, so those verbs step the game through Wait until the board has
 * reached the new state. The other verbs return as soon as the call is made, and a script that
 * needs the outcome waits for the `board` subject.
 */
#include "app/BoardScript.h"

#include "engine/base/NumberText.h"

#include "app/Dumps.h"
#include "app/ScriptError.h"
#include "app/ScriptRunner.h"
#include "board/Automation/BoardBench.h"
#include "board/Automation/BoardDumps.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IBigObject.h"
#include "board/Items/IChip.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/Project.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <string>

using Tavrik::GameCore::int2;

namespace {

constexpr float kBoardTimeout = 30.0f; // seconds of game time a build or removal may take

// Looks the bench up on each call. Do not keep the reference across a Wait: frames run there and
// the bench may be gone afterwards.
BoardBench& Bench(const std::string& verb) {
    BoardBench* bench = BoardBench::Find();
    if (!bench)
        throw ScriptError("board " + verb + ": no \"Board\" bench is running (start with --scene Board)");
    return *bench;
}

// The verb is word 0, so in `board hit 3 4` X has index 1 and Y index 2. A missing word and a word
// that is no number give the same error, which shows the usage.
int Int(const ScriptLine& line, std::size_t index, const char* usage) {
    const std::optional<int> value = index < line.args.size() ? engine::ParseInt(line.args[index]) : std::nullopt;
    if (!value)
        throw ScriptError(std::string("expected '") + usage + "'");
    return *value;
}

template <class E>
E Enum(const std::string& text, const engine::EnumTable<E>& table, const char* what) {
    const std::optional<E> value = table.Parse(text);
    if (!value)
        throw ScriptError(std::string("board: unknown ") + what + " '" + text + "'");
    return *value;
}

// Only a timeout throws. Other results return normally, so a caller that depends on the outcome
// tests it itself, as load does with built().
void Wait(ScriptRunner& runner, const std::function<bool()>& done, const std::string& what) {
    if (runner.RunUntil(done, kBoardTimeout) == ScriptRunner::WaitResult::TimedOut)
        throw ScriptError("board " + what + ": timed out");
}

// board load N | hit X Y [REASON] | add NAME X Y [COLOR] | explode X Y RADIUS FORCE | mode MODE |
// window ROW | complete | remove | effect NAME X Y [TX TY] [COLOR] | mix NAME X1 Y1 X2 Y2
void BoardCommand(ScriptRunner& runner, const ScriptLine& line) {
    // A bare `board` gives an empty verb, which matches no branch and reaches the list of verbs at
    // the end.
    const std::string verb = line.args.empty() ? std::string() : line.args[0];
    if (verb == "load") {
        BoardBench& bench = Bench(verb);
        const int number = Int(line, 1, "board load N");
        try {
            bench.Load(number);
        } catch (const std::exception& error) {
            throw ScriptError("board load: " + std::string(error.what()));
        }
        // A vanished bench also ends the wait, instead of letting the time run out; the Bench call
        // after it then reports the missing bench.
        Wait(
            runner,
            [] {
                const BoardBench* b = BoardBench::Find();
                return !b || !b->building();
            },
            verb);
        // The end of building does not mean success: a failed build stops too, and only built()
        // tells them apart.
        if (!Bench(verb).built())
            throw ScriptError("board load: level " + std::to_string(number) + " was not built (see the log)");
        return;
    }
    if (verb == "hit") {
        const char* usage = "board hit X Y [Matching|BombExplosion|Reaction|Unknown]";
        // The counts include the verb: 3 words are `hit X Y`, 4 add the reason.
        if (line.args.size() != 3 && line.args.size() != 4)
            throw ScriptError(std::string("expected '") + usage + "'");
        const int2 at{Int(line, 1, usage), Int(line, 2, usage)};
        const HitReason reason =
            line.args.size() == 4 ? Enum(line.args[3], kHitReasonTable, "hit reason") : HitReason::Matching;
        // Only invalid_argument is turned into a script message; other exceptions pass through
        // unchanged.
        try {
            Bench(verb).Hit(at, reason);
        } catch (const std::invalid_argument& error) {
            throw ScriptError("board hit: " + std::string(error.what()));
        }
        return;
    }
    if (verb == "add") {
        const char* usage = "board add NAME X Y [COLOR|AMOUNT]";
        if (line.args.size() != 4 && line.args.size() != 5)
            throw ScriptError(std::string("expected '") + usage + "'");
        // Called for its check alone, so a missing bench is reported before a missing template.
        Bench(verb);
        const ISlotContent* reference = Content::GetTemplate<ISlotContent>(line.args[1]);
        if (!reference)
            throw ScriptError("board add: no content template '" + line.args[1] + "'");
        const int2 at{Int(line, 2, usage), Int(line, 3, usage)};
        if (!Slot::HasSlot(at))
            throw ScriptError("board add: no cell at " + at.ToString());
        // The template's type decides how the fifth word is read. In `add NAME 2 3 4` the 4 is an
        // amount for a multi-cell piece, but would be looked up as a colour name for any other.
        if (dynamic_cast<const IBigObject*>(reference)) {
            // A multi-cell piece: the last word is its item amount (default 1), not a colour.
            const int amount = line.args.size() == 5 ? Int(line, 4, "board add NAME X Y [AMOUNT]") : 1;
            try {
                Bench(verb).AddBig(*reference, at, amount);
            } catch (const std::invalid_argument& error) {
                throw ScriptError(std::string("board add: ") + error.what());
            }
            return;
        }
        // Without a colour word, Unknown is passed on as the colour.
        const ItemColor color =
            line.args.size() == 5 ? Enum(line.args[4], kItemColorTable, "colour") : ItemColor::Unknown;
        if (!FieldAssistant::Add(reference, at, color))
            throw ScriptError("board add: nothing was added at " + at.ToString());
        return;
    }
    if (verb == "explode") {
        const char* usage = "board explode X Y RADIUS FORCE";
        ScriptRunner::ExpectArgs(line, 5, usage);
        Bench(verb);
        const Project* project = Project::main.Get();
        // Without a live Project the default cell size is used, so the command still finds a
        // centre.
        const float offset = project ? project->slot_offset : Project::kDefaultSlotOffset;
        const int2 at{Int(line, 1, usage), Int(line, 2, usage)};
        // The half moves the point from the cell's corner to its middle. With an offset of 0.7,
        // cell (2, 3) gives (1.75, 2.45).
        const engine::Vector3 center{(static_cast<float>(at.x) + 0.5f) * offset,
                                     (static_cast<float>(at.y) + 0.5f) * offset, 0.0f};
        IChip::Explode(center, ScriptRunner::ReadNumber(line.args[3], "RADIUS"),
                       ScriptRunner::ReadNumber(line.args[4], "FORCE"));
        return;
    }
    if (verb == "mode") {
        ScriptRunner::ExpectArgs(line, 2, "board mode MODE");
        // SetMode can refuse a valid mode; that ends the script line with an error too, so a
        // script cannot go on in the wrong mode.
        if (!Bench(verb).SetMode(Enum(line.args[1], kPlayingModeTable, "mode")))
            throw ScriptError("board mode: " + std::string(BoardSession::kModeRefused));
        return;
    }
    if (verb == "window") {
        Bench(verb).SetWindow(Int(line, 1, "board window ROW"));
        return;
    }
    if (verb == "complete") {
        Bench(verb).CompleteGoals();
        return;
    }
    if (verb == "remove") {
        Bench(verb).HideAndRemove();
        // All three must hold: the bench has finished removing or is gone, no slot is registered,
        // and the "SceneFolder" object can no longer be found. Stopping at the first would let the
        // next line meet remains of the old board.
        Wait(
            runner,
            [] {
                const BoardBench* b = BoardBench::Find();
                return (!b || !b->removing()) && Slot::all.empty() && !engine::GameObject::Find("SceneFolder");
            },
            verb);
        runner.Step(); // the removed objects are freed at the end of a frame
        return;
    }
    if (verb == "effect") {
        const char* usage = "board effect NAME X Y [TX TY] [COLOR]";
        const std::size_t count = line.args.size();
        // The number of words tells the optional parts apart: 4 is the cell alone, 5 adds a
        // colour, 6 adds a target cell, 7 adds both.
        if (count < 4 || count > 7)
            throw ScriptError(std::string("expected '") + usage + "'");
        BoardBench& bench = Bench(verb);
        const int2 at{Int(line, 2, usage), Int(line, 3, usage)};
        std::optional<int2> to;
        if (count >= 6)
            to = int2{Int(line, 4, usage), Int(line, 5, usage)};
        std::optional<ItemColor> color;
        // The colour comes last in both forms: word 4 of 5, or word 6 of 7 when a target stands
        // before it.
        if (count == 5 || count == 7)
            color = Enum(line.args[count - 1], kItemColorTable, "colour");
        try {
            bench.PlayEffect(line.args[1], at, to, color);
        } catch (const std::invalid_argument& error) {
            throw ScriptError("board effect: " + std::string(error.what()));
        }
        return;
    }
    if (verb == "mix") {
        const char* usage = "board mix NAME X1 Y1 X2 Y2";
        ScriptRunner::ExpectArgs(line, 6, usage);
        BoardBench& bench = Bench(verb);
        const int2 first{Int(line, 2, usage), Int(line, 3, usage)};
        const int2 second{Int(line, 4, usage), Int(line, 5, usage)};
        // Both cells are parsed before the call, so a bad number stops the line before the board
        // is touched.
        try {
            bench.Mix(line.args[1], first, second);
        } catch (const std::invalid_argument& error) {
            throw ScriptError("board mix: " + std::string(error.what()));
        }
        return;
    }
    throw ScriptError("board: expected load, hit, add, explode, mode, window, complete, remove, effect or mix, got '" +
                      verb + "'");
}

} // namespace

void BoardScript::Install() {
    ScriptRunner::RegisterCommand("board", &BoardCommand);
    Dumps::Register("board", [] { return BoardDumps::DumpBoard(); });
    Dumps::Register("level", [] { return BoardDumps::DumpLevel(); });
    // The second function lists the values a script may wait for. A new state name from
    // BoardDumps::State has to be added here as well.
    ScriptRunner::RegisterSubject(
        "board", [] { return BoardDumps::State(); },
        [](const std::string& value) {
            return value == "none" || value == "building" || value == "moving" || value == "settled";
        });
}
