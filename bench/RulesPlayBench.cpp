/*
 * Plays whole levels without a window and measures the wall time of their frames, so the cost of
 * the match rules can be set against real time. For each iteration the benchmark builds an
 * AutoPlay: Start prepares the engine, the template registry and a session, then Play alternates
 * between making a move and stepping frames until the rule is ready again. Timed frames pass
 * through Step, which fills a PlayRecord that the benchmark adds to its totals. The session, field
 * and data folder are process-wide state, so only one AutoPlay may exist at a time, and its
 * destructor clears up before the next is built.
 */
#include "engine/base/Log.h"
#include "engine/data/DataFolder.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Resources.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "bench/BenchAssets.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IBomb.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/GameCore/Utils.h"
#include "core/Assistants/Project.h"
#include "match/Features/MatchChain/MatchChainRule.h"
#include "match/Features/MatchClick/MatchClickRule.h"
#include "match/SessionInfo.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

using int2 = Tavrik::GameCore::int2;
using Clock = std::chrono::steady_clock;

// Play checks this limit only between moves and cascade frames, so a move already begun can run
// past it.
constexpr int kMaxFrames = 60 * 600; // ten minutes of game time, far beyond any sample level
constexpr int kChainStepFrames = 4;  // frames the pointer takes from one cell of a chain to the next

// What one headless play of a level took.
struct PlayRecord {
    int frames = 0;
    // Only frames stepped by Play's own loop count here; the press, drag and release frames
    // stepped inside MakeMove go into `frames` alone.
    int cascadeFrames = 0; // frames outside `Wait`: taps, falls and reactions
    int moves = 0;
    double seconds = 0.0;        // wall time of all frames
    double cascadeSeconds = 0.0; // of the cascade frames
    double worstFrame = 0.0;
};

// A level played from its start to its end on the scene's real templates, without pages,
// camera or window: each move goes through the rule's input entry with the cell's world point,
// so the 2D ray cast finds the cell as a finger would.
class AutoPlay {
public:
    explicit AutoPlay(int level) : number(level) {}
    // The field is removed before Shutdown, while its objects still exist. The static lists and
    // the current session outlive a play and would otherwise carry over into the next one.
    ~AutoPlay() {
        Project::ClearDelegates();
        if (FieldAssistant* field = FieldAssistant::main.Get())
            field->RemoveField();
        ISlotContent::gravityLockers.clear();
        ILiveContent::all.clear();
        SessionInfo::SetCurrent(nullptr);
        engine::Runtime::Shutdown();
        engine::Resources::SetRoot({});
        engine::DataFolder::SetOverride({});
        // With an error code passed in, a folder that cannot be removed is ignored instead of
        // throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }

    // Returns true only when the rule is ready for its first move. A level whose text is not
    // found, or one that does not settle in time, gives false, and Play should then not be called.
    bool Start() {
        engine::Log::SetEchoToStderr(false);
        // What the session saves goes to a folder of the run's own, never the player's.
        std::filesystem::create_directories(data);
        engine::DataFolder::SetOverride(data);
        engine::Time::SetClock(std::make_unique<engine::FixedStepClock>());
        const std::filesystem::path assets = bench::AssetsFolder();
        engine::Prefabs::SetRoot(assets);
        engine::Resources::SetRoot(assets);
        // The registry is filled while its object is still outside the scene, and joins it with
        // its items in place.
        auto object = engine::GameObject::CreateDetached("Content");
        auto& registry = object->AddComponent<Content>();
        for (const char* name :
             {"Slot",           "SimpleChip",     "Pearl",           "Generator",      "FieldBackground",
              "MatchClickRule", "MatchChainRule", "Goals/StarsGoal", "Goals/ChipGoal", "ScoreLabel",
              "ChipCrush",      "LineBeam",       "NodeFly",         "BombGray",       "BombGrayLine",
              "ColorBombGray",  "BombH",          "BombV",           "BigMix",         "CrossMix4",
              "CrossMixWide",   "CrossMix8",      "ItemMix"})
            registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
        engine::GameObject::Create("Field").AddComponent<FieldAssistant>();
        const std::string digits = std::to_string(number);
        // Pads the number with zeros to eight digits: 14 has two digits, so six zeros go in front
        // and the name is "Levels/level_00000014". This holds for numbers of up to eight digits.
        const std::string name = "Levels/level_" + std::string(8 - digits.size(), '0') + digits;
        const std::optional<std::string> text = engine::Resources::LoadText(name);
        if (!text)
            return false;
        auto session = std::make_shared<SessionInfo>(*LevelDesign::Read(*text, name));
        // The session has to be current before the rule runs, because Waiting and Play reach the
        // rule through SessionInfo::current.
        SessionInfo::SetCurrent(session);
        session->boosterSelected = true;
        session->rule->Run();
        // At most 1800 frames, 30 seconds of game time, are spent on the opening. They are stepped
        // directly, so they appear in no PlayRecord.
        for (int frame = 0; frame < 60 * 30 && !Waiting(); ++frame)
            engine::Runtime::Step();
        return Waiting();
    }

    // Plays moves until the session leaves play or no move is left; every frame is timed.
    PlayRecord Play() {
        PlayRecord record;
        // Each pass either makes a move or steps one cascade frame. A successful move steps at
        // least two frames itself, so the frame count grows on every pass and the loop must end.
        while (record.frames < kMaxFrames) {
            LevelRule* rule = Rule();
            if (!rule || !SessionInfo::current->isPlaying())
                break;
            if (Waiting()) {
                // The move count is tested first, so no input is sent once the moves have run out.
                if (SessionInfo::current->GetMovesCount() <= 0 || !MakeMove(record))
                    break;
                ++record.moves;
                continue;
            }
            Step(record, true);
        }
        return record;
    }

private:
    static LevelRule* Rule() { return SessionInfo::current ? SessionInfo::current->rule.Get() : nullptr; }

    // The mode alone is not enough for the two rules played here: a tap rule must also have
    // finished matching, and a chain rule must have no filling under way and no cells left in its
    // stack. Any other rule is judged by its mode, but MakeMove refuses it.
    static bool Waiting() {
        LevelRule* rule = Rule();
        if (!rule || rule->GetMode() != PlayingMode::Wait)
            return false;
        if (const auto* tap = dynamic_cast<const MatchClickRule*>(rule))
            return !tap->matching;
        if (const auto* chain = dynamic_cast<const MatchChainRule*>(rule))
            return !chain->filling && chain->slot_stack.empty();
        return true;
    }

    static engine::Vector2 Point(const Slot& cell) {
        const engine::Vector3 at = cell.transform().position();
        return {at.x, at.y};
    }

    // Only the runtime step lies between the two clock readings, so the Control calls and the
    // search for a move stay out of the measured time.
    static void Step(PlayRecord& record, bool cascade) {
        const Clock::time_point begin = Clock::now();
        engine::Runtime::Step();
        const double took = std::chrono::duration<double>(Clock::now() - begin).count();
        record.frames += 1;
        record.seconds += took;
        record.worstFrame = std::max(record.worstFrame, took);
        if (cascade) {
            record.cascadeFrames += 1;
            record.cascadeSeconds += took;
        }
    }

    // The first cell of the largest group (the first of equals), else none.
    static Slot* LargestGroupStart() {
        const std::vector<std::vector<Slot*>> groups = MatchClickRule::FindMoves();
        const std::vector<Slot*>* best = nullptr;
        // The strict comparison keeps the earlier group on a tie: with sizes 3, 5 and 5 the second
        // group wins.
        for (const std::vector<Slot*>& group : groups)
            if (!best || group.size() > best->size())
                best = &group;
        return best ? best->front() : nullptr;
    }

    // Sends one complete gesture, with a frame after each input so the rule can react to it. False
    // means that no move was found; no frame has been stepped then, and Play ends.
    bool MakeMove(PlayRecord& record) {
        LevelRule* rule = Rule();
        if (auto* tap = dynamic_cast<MatchClickRule*>(rule)) {
            Slot* cell = LargestGroupStart();
            if (!cell) {
                // Without a group to tap, the first powerup on the board is used. The cast goes
                // across from the bomb interface to the slot content, which knows its cell; if it
                // fails, there is no cell and no move.
                const std::vector<IBomb*> bombs = tap->FindPowerups();
                const auto* content = bombs.empty() ? nullptr : dynamic_cast<const ISlotContent*>(bombs.front());
                cell = content ? content->slot.Get() : nullptr;
            }
            if (!cell)
                return false;
            // In the calls here the first flag is set only on the frame of the press and the
            // second for as long as the pointer is down. Press and release need separate frames,
            // so a tap takes two.
            tap->Control(true, true, false, Point(*cell));
            Step(record, false);
            tap->Control(false, false, false, Point(*cell));
            Step(record, false);
            return true;
        }
        if (auto* chain = dynamic_cast<MatchChainRule*>(rule)) {
            const std::vector<Slot*> cells = GreedyChain(*chain);
            if (cells.size() < 2)
                return false;
            chain->Control(true, true, false, Point(*cells.front()));
            Step(record, false);
            for (std::size_t i = 1; i < cells.size(); ++i) {
                const engine::Vector2 from = Point(*cells[i - 1]);
                const engine::Vector2 to = Point(*cells[i]);
                // Starts at 1 because the previous cell's point has already been sent; with four
                // steps the pointer goes to 0.25, 0.5, 0.75 and 1 of the way. A chain of three
                // cells takes 1 + 2 * 4 + 1 = 10 frames.
                for (int step = 1; step <= kChainStepFrames; ++step) {
                    const float t = static_cast<float>(step) / static_cast<float>(kChainStepFrames);
                    chain->Control(false, true, false, from + (to - from) * t);
                    Step(record, false);
                }
            }
            chain->Control(false, false, false, Point(*cells.back()));
            Step(record, false);
            return true;
        }
        return false;
    }

    // From the first cell of the largest group, each next cell the first straight neighbour of
    // the chain's colour (or universal) not yet taken, up to the rule's longest chain.
    static std::vector<Slot*> GreedyChain(const MatchChainRule& rule) {
        // The search never goes back on a choice, so the chain can end early although another path
        // would be longer. It is empty without a group and may hold a single cell, which MakeMove
        // rejects.
        std::vector<Slot*> chain;
        Slot* cell = LargestGroupStart();
        if (!cell)
            return chain;
        ItemColor color = cell->color();
        chain.push_back(cell);
        while (static_cast<int>(chain.size()) < rule.maxStackSize) {
            Slot* next = nullptr;
            for (const Tavrik::GameCore::Side side : Tavrik::GameCore::Utils::straightSides) {
                // A side may have no neighbour, hence the null test. Cells already in the chain
                // are skipped, so the path cannot cross itself.
                Slot* near = cell->Item(side);
                if (!near || !near->isActiveSlot || !Slot::IsInteractive(*near) ||
                    std::find(chain.begin(), chain.end(), near) != chain.end())
                    continue;
                const ItemColor nearColor = near->color();
                if (!ItemColorUtils::IsMatchableColor(nearColor))
                    continue;
                if (nearColor == color || ItemColorUtils::IsUniversalColor(nearColor) ||
                    ItemColorUtils::IsUniversalColor(color)) {
                    next = near;
                    break;
                }
            }
            if (!next)
                break;
            // A chain that begins with a universal cell takes its colour from the first coloured
            // one: after universal and red, blue no longer fits. A universal cell joining a red
            // chain leaves it red.
            if (ItemColorUtils::IsUniversalColor(color))
                color = next->color();
            chain.push_back(next);
            cell = next;
        }
        return chain;
    }

    int number;
    // The name is the same for every play; since the destructor deletes the folder, a later play
    // does not start from an earlier one's saves.
    std::filesystem::path data = std::filesystem::temp_directory_path() / "bistro-rulesplaybench";
};

// Budget: a tap or chain level auto-played headless takes under 0.5 ms per frame in full
// cascade and runs at least 200 times faster than real time. One iteration is one whole play;
// only its frames are timed.
void BM_AutoPlayLevel(benchmark::State& state) {
    const int number = static_cast<int>(state.range(0));
    PlayRecord total;
    for (auto _ : state) {
        state.PauseTiming();
        // Held in an optional so that reset() can run the destructor at a chosen point, inside the
        // paused section. On an early return the optional destroys it instead.
        std::optional<AutoPlay> play(std::in_place, number);
        if (!play->Start()) {
            state.SkipWithError("the level did not reach its first move");
            return;
        }
        state.ResumeTiming();
        const PlayRecord record = play->Play();
        // The benchmark uses manual time, so this sum of frame times is what gets reported for the
        // iteration.
        state.SetIterationTime(record.seconds);
        state.PauseTiming();
        play.reset();
        state.ResumeTiming();
        total.frames += record.frames;
        total.cascadeFrames += record.cascadeFrames;
        total.moves += record.moves;
        total.seconds += record.seconds;
        total.cascadeSeconds += record.cascadeSeconds;
        total.worstFrame = std::max(total.worstFrame, record.worstFrame);
    }
    const double plays = static_cast<double>(state.iterations());
    // Frames count as sixtieths of a second. For example, 6000 frames in 0.5 seconds of wall time
    // are 100 game seconds, which gives timesRealTime 200.
    const double gameSeconds = total.frames / 60.0;
    state.counters["frames"] = total.frames / plays;
    state.counters["moves"] = total.moves / plays;
    state.counters["gameSeconds"] = gameSeconds / plays;
    state.counters["wallSeconds"] = total.seconds / plays;
    state.counters["msPerFrame"] = total.frames ? 1000.0 * total.seconds / total.frames : 0.0;
    state.counters["msPerCascadeFrame"] =
        total.cascadeFrames ? 1000.0 * total.cascadeSeconds / total.cascadeFrames : 0.0;
    // This is the maximum over all plays, so unlike the counters above it is not divided by their
    // number.
    state.counters["worstFrameMs"] = 1000.0 * total.worstFrame;
    state.counters["timesRealTime"] = total.seconds > 0.0 ? gameSeconds / total.seconds : 0.0;
}
// Tap levels 14 and 15, chain levels 20 and 21.
BENCHMARK(BM_AutoPlayLevel)
    ->Arg(14)
    ->Arg(15)
    ->Arg(20)
    ->Arg(21)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
