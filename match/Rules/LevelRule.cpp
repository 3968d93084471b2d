/*
 * Runs a level session as a state machine over the playing mode. `Run` starts `_Session`, which
 * builds the board and then drives a pipeline of three steps for the current mode; the mode a step
 * yields becomes the next one, and a pipeline that yields none ends the session. A move travels
 * from `Wait` through matching, gravity, reactions, the shuffle check and the target check back to
 * `Wait`, or on to the bonus and an ending. The reactions of a move wait in `reactors`, which is
 * refilled at `Wait` and drained one per reaction pass. The session pointer is looked up again
 * after many waits, since other code runs in between.
 */
#include "match/Rules/LevelRule.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Prefs.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"

#include "board/GameCamera.h"
#include "board/Items/Chips/SlotGenerator.h"
#include "board/Items/ContentMarkers.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IBlock.h"
#include "board/Items/IBomb.h"
#include "board/Items/IChip.h"
#include "board/Items/IColored.h"
#include "board/Items/ILevelRuleExclusive.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/ISlotModifier.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Presentation/ContentSound.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "core/Assistants/AudioAssistant.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/Utils.h"
#include "core/Assistants/Project.h"
#include "core/DebugPanel/DebugPanel.h"
#include "core/UI/CPanel.h"
#include "core/UI/UIAssistant.h"
#include "match/CompleteBonus/CompleteBonus.h"
#include "match/CompleteBonus/SkipBonus.h"
#include "match/ControlAssistant.h"
#include "match/Features/Boosters/BoosterAssistant.h"
#include "match/Features/Boosters/IBooster.h"
#include "match/LevelAssistant.h"
#include "match/Rules/IReactionProvider.h"
#include "match/Rules/ModeDriver.h"
#include "match/SessionInfo.h"
#include "profile/Profile/CurrentUser.h"
#include "profile/Profile/LifeSystemTask.h"
#include "profile/Profile/UserUtils.h"
#include "services/Features/Analytics/NimboAnalytics.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>

ENGINE_STRUCT_REGISTER(ScoreBonus) {
    type.Field("name", &ScoreBonus::name)
        .Field("score", &ScoreBonus::score)
        .Field("clip", &ScoreBonus::clip)
        .Field("text", &ScoreBonus::text)
        .Field("id", &ScoreBonus::id);
}

ENGINE_REGISTER(LevelRule) {
    type.Field("scoreBonus", &LevelRule::scoreBonus)
        .Field("slotRenderer", &LevelRule::slotRenderer)
        .Field("soundTrack", &LevelRule::soundTrack);
}

namespace {

UIAssistant* Pages() { return UIAssistant::main.Get(); }

void ShowPage(const char* name) {
    if (UIAssistant* pages = Pages())
        pages->ShowPage(name);
}

bool PanelsAnimating() { return CPanel::uiAnimation > 0; }

// A yielded PlayingMode other than NA: stored in `requested`.
ModeDriver::ValueHandler ModeRequest(std::shared_ptr<std::optional<PlayingMode>> requested) {
    // Returning true claims the value as a mode request; `NA` and values of other types are left
    // to the driver. The shared pointer keeps the result slot alive for as long as either the
    // handler or the session loop holds it.
    return [requested](const engine::Yield& value) {
        const std::optional<PlayingMode> mode = value.ValueAs<PlayingMode>();
        if (!mode || *mode == PlayingMode::NA)
            return false;
        *requested = *mode;
        return true;
    };
}

void WriteProfile() {
    const std::shared_ptr<CurrentUser>& user = CurrentUser::main();
    if (!user)
        return;
    // A failed write is logged and swallowed, so the win and lose endings that call this still go
    // on to their pages.
    try {
        UserUtils::WriteProfileOnDevice(*user);
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("LevelRule: the profile could not be written: ") + error.what());
    }
}

} // namespace

// The first routine comes from the stored `provider`, because `p` has already been moved from.
// This needs `provider` to be declared before `logic` in the class, as members are initialized in
// declaration order.
LevelRule::Reactor::Reactor(Reaction* r, Provider p) : reaction(r), provider(std::move(p)), logic(provider()) {}

// The rule's own reactions come first, then the session's extra providers, and `ReactionPass`
// works from the front. Extra providers carry a null `reaction`, which exempts them from the type
// filter there. The first lambda holds a raw pointer, so `rule.reactions` must outlive the list;
// the second shares ownership of its provider.
std::vector<std::unique_ptr<LevelRule::Reactor>> LevelRule::Reactor::GenerateRectionList(LevelRule& rule) {
    std::vector<std::unique_ptr<Reactor>> list;
    for (const std::unique_ptr<Reaction>& reaction : rule.reactions) {
        Reaction* r = reaction.get();
        list.push_back(std::make_unique<Reactor>(r, [r] { return r->React(); }));
    }
    if (SessionInfo* session = Session())
        for (const std::shared_ptr<IReactionProvider>& provider : session->reactions)
            list.push_back(std::make_unique<Reactor>(nullptr, [provider] { return provider->GetReactorLogic(); }));
    return list;
}

void LevelRule::RecordPraise(std::string_view name) {
    SessionInfo* session = Session();
    LevelRule* rule = session ? session->rule.Get() : nullptr;
    if (!rule)
        return;
    // The first entry of that name wins, and its score is copied at this moment. A name the rule
    // doesn't list records nothing.
    for (const ScoreBonus& entry : rule->scoreBonus)
        if (entry.name == name) {
            praises.push_back({entry.name, entry.score});
            return;
        }
}

SessionInfo* LevelRule::Session() { return SessionInfo::current.get(); }

// While `Shuffle` tries an arrangement, this answers as if the trial chips were already in their
// cells, with a block still taking precedence over the trial chip. Cells outside the trial, and
// every cell once `virtualChips` is empty, report their real content.
ISlotContent* LevelRule::ContentOf(const Slot* cell) const {
    if (!cell)
        return nullptr;
    if (!virtualChips.empty())
        if (const auto found = virtualChips.find(cell); found != virtualChips.end()) {
            if (IBlock* block = cell->block())
                return block;
            return found->second;
        }
    return cell->GetCurrentContent();
}

void LevelRule::Initialize() {
    ILiveContent::Initialize();
    sound = gameObject().GetComponent<ContentSound>();
}

void LevelRule::Update() { DebugPanel::Log("Mode", "Session", kPlayingModeTable.ToString(GetMode())); }

// The base rule has no step of its own: this ends at once and the pipeline goes on to
// `PostSessionModes`.
engine::Routine LevelRule::SessionModes(PlayingMode /*stepMode*/) { co_return; }

void LevelRule::Serialize(pugi::xml_node& /*xml*/) const {}

void LevelRule::Deserialize(const pugi::xml_node& /*xml*/) {}

void LevelRule::Run() {
    praises.clear();
    if (SkipBonus* panel = SkipBonus::main.Get())
        panel->HideNow();
    StartCoroutine(_Session());
    StartCoroutine(ControlAssistant::ControlRoutine(engine::Ref<LevelRule>(this)));
}

PlayingMode LevelRule::GetMode() const {
    // While a booster runs, callers see the mode the booster presents, if it has set one, instead
    // of `Booster`. Code that reads `mode` directly still sees `Booster`.
    if (mode == PlayingMode::Booster)
        if (const BoosterAssistant* boosters = BoosterAssistant::main.Get(); boosters && boosters->boosterMode)
            return *boosters->boosterMode;
    return mode;
}

// Accepted only while the visible mode is `Wait`. The change takes effect when the waiting loop in
// `PostSessionModes` notices it and yields the new mode to the session loop, which may still
// replace it through `BombOverride`.
bool LevelRule::SetMode(PlayingMode newMode) {
    if (GetMode() != PlayingMode::Wait) {
        engine::Log::Error(kModeRefused);
        return false;
    }
    mode = newMode;
    Project::onPlayingModeChanged.Raise(newMode);
    return true;
}

void LevelRule::Complete() {
    // Tests the stored `mode`, not `GetMode()`, so a booster that presents itself as `Wait` does
    // not let the level end under it. No event is raised here; the session loop raises it when it
    // takes the mode over.
    if (mode == PlayingMode::Wait)
        mode = PlayingMode::YouWin;
}

void LevelRule::Fail() {
    if (mode == PlayingMode::Wait)
        mode = PlayingMode::YouLose;
}

bool LevelRule::isMoveCompleted() const {
    // Having no session counts as having no moves left.
    SessionInfo* session = Session();
    if (session && session->GetMovesCount() > 0)
        return false;
    engine::Log::Info("Move count Completed");
    return true;
}

std::vector<IBomb*> LevelRule::FindPowerups() const {
    std::vector<IBomb*> bombs;
    for (ISlotContent* content : ILiveContent::GetAll<ISlotContent>())
        if (auto* bomb = dynamic_cast<IBomb*>(content); bomb && content->slot && content->slot->isActiveSlot)
            bombs.push_back(bomb);
    return bombs;
}

// Deals the movable colored chips out again over the cells they came from, until the board has no
// ready match but at least one move. Returns whether such an arrangement was found within
// `kShuffleTries`; if not, the last one tried is still put on the board.
bool LevelRule::Shuffle(bool immediate) {
    std::vector<engine::Ref<IChip>> chips;
    std::vector<engine::Ref<Slot>> cells;
    for (const auto& [position, ref] : Slot::allActive) {
        Slot* cell = ref.Get();
        if (!cell)
            continue;
        // A cell takes part only if its current content is a chip that is marked as shuffled and
        // has a physical color. Everything else keeps its place and acts as a fixed surrounding
        // for the trials.
        auto* chip = dynamic_cast<IChip*>(cell->GetCurrentContent());
        if (!chip || !dynamic_cast<IShuffled*>(chip))
            continue;
        const IColored* colored = chip->colored();
        if (!colored || !ItemColorUtils::IsPhysicalColor(colored->color()))
            continue;
        chips.emplace_back(*chip);
        cells.emplace_back(*cell);
    }
    // Each arrangement is tried on `virtualChips`; only the accepted one (or the last) is put
    // on the board, which is what putting every arrangement there would leave.
    bool accepted = false;
    for (int attempt = 0; attempt < kShuffleTries && !accepted; ++attempt) {
        // Only `chips` is reordered; `cells` keeps its order, and equal indices belong together.
        // With cells A, B, C and chips drawn as c3, c1, c2, cell A gets c3, B gets c1 and C gets
        // c2.
        chips = Tavrik::GameCore::Utils::Unsort(chips);
        virtualChips.clear();
        for (std::size_t i = 0; i < chips.size(); ++i)
            if (Slot* cell = cells[i].Get())
                virtualChips[cell] = chips[i].Get();
        accepted = !IsThereAnySolutions() && IsThereAnyMoves();
    }
    virtualChips.clear();
    // Every chip is detached before any is placed, so no cell still holds its old chip when it
    // receives a new one.
    for (const engine::Ref<IChip>& chip : chips)
        if (IChip* c = chip.Get())
            c->ParentRemove();
    for (std::size_t i = 0; i < chips.size(); ++i)
        if (Slot* cell = cells[i].Get())
            cell->SetChip(chips[i].Get());
    // An immediate shuffle moves the chips straight to the origin of their new parents. Otherwise
    // their positions are left as they are here.
    if (accepted && immediate)
        for (const engine::Ref<IChip>& chip : chips)
            if (IChip* c = chip.Get())
                c->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    return accepted;
}

// Reconsiders a loss or a shuffle while a bomb is available and targets are still open; all other
// requests pass unchanged. On a level that is not deep only the moves decide: with 3 left both
// requests become `Wait`, with 0 both become `YouLose`. On a deep level the request becomes `Wait`
// only if moves remain and the active area's goals are unfinished.
PlayingMode LevelRule::BombOverride(PlayingMode requested) {
    SessionInfo* session = Session();
    if (!session || (requested != PlayingMode::YouLose && requested != PlayingMode::Shuffle))
        return requested;
    if (session->IsCompleteTarget() || !isBombAvailabe())
        return requested;
    if (!session->isDeep())
        return isMoveCompleted() ? PlayingMode::YouLose : PlayingMode::Wait;
    if (session->GetMovesCount() > 0 && !session->IsDeelLevelGoalsCompletedFromActiveArea())
        return PlayingMode::Wait;
    return requested;
}

engine::Routine LevelRule::_Session() {
    SessionInfo* session = Session();
    if (!session)
        co_return;
    reactions = Reaction::GetReactions();
    if (UIAssistant* pages = Pages()) {
        pages->SetPanelVisible("Loading", true, false);
        pages->FreezPanel("Loading", true);
    }
    while (PanelsAnimating())
        co_yield engine::Yield();
    if (FieldAssistant* field = FieldAssistant::main.Get()) {
        engine::Routine build = field->CreateField();
        co_yield engine::Yield(std::move(build));
    } else {
        throw std::runtime_error("LevelRule: the scene has no FieldAssistant");
    }
    // This happens while the loading panel is still up. The result can be ignored, because the
    // first round of modes reaches `Shuffle`, which tests for moves again.
    if (!IsThereAnyMoves())
        Shuffle(true);
    ShowPage("Field");
    while (PanelsAnimating())
        co_yield engine::Yield();
    if (GameCamera* camera = GameCamera::main.Get())
        camera->SetPosition(-5.0f, 5.0f);
    if (UIAssistant* pages = Pages()) {
        pages->FreezPanel("Loading", false);
        pages->SetPanelVisible("Loading", false, false);
    }
    while (PanelsAnimating())
        co_yield engine::Yield();
    Project::onLevelCreate.Raise();
    // The first round starts in `Gravity`, so the new board settles before matches are looked for.
    // It is assigned directly, without raising the mode event.
    mode = PlayingMode::Gravity;

    // Looked up again because the routine has waited several times since the first lookup. The
    // booster menu holds the start until a choice is recorded; without the menu the choice is
    // marked as made.
    session = Session();
    if (session && !session->boosterSelected && session->settings.sBoostersEnable) {
        ShowPage("BoostersMenu");
        while (Session() && !Session()->boosterSelected)
            co_yield engine::Yield();
        co_yield engine::Yield(engine::WaitForSeconds(0.2f));
    } else if (session) {
        session->boosterSelected = true;
    }
    ShowPage("Field");
    co_yield engine::Yield();

    if (SessionInfo* s = Session())
        s->DeepIndexUpdate(true);
    Project::onLevelStart.Raise();
    co_yield engine::Yield();
    if (GameCamera* camera = GameCamera::main.Get()) {
        camera->ShowField(20.0f);
        while (GameCamera::main && GameCamera::main->animate)
            co_yield engine::Yield();
    }
    if (SessionInfo* s = Session()) {
        // Set only after the booster choice and the camera's opening move, so neither counts as
        // play. The save follows so that it is taken with the flag set.
        s->playing = true;
        s->Save(true);
    }

    auto requested = std::make_shared<std::optional<PlayingMode>>();
    for (;;) {
        // Cleared each round, so that a pipeline that requests nothing isn't mistaken for one
        // repeating the last request. `YouWin` and `YouLose` request nothing in their endings,
        // which is how this loop is left.
        requested->reset();
        engine::Routine pipeline = ModeDriver::Drive(SessionPipeline(mode), ModeRequest(requested));
        co_yield engine::Yield(std::move(pipeline));
        if (!requested->has_value())
            break;
        mode = BombOverride(**requested);
        Project::onPlayingModeChanged.Raise(mode);
        // The level can come back to `Bonus` once per pass, so the panel is shown only if it isn't
        // up already.
        if (mode == PlayingMode::Bonus)
            if (SkipBonus* panel = SkipBonus::main.Get(); panel && !panel->activeSelf()) {
                engine::Routine show = panel->Show();
                co_yield engine::Yield(std::move(show));
            }
    }
    if (SessionInfo* s = Session())
        s->playing = false;
    if (FieldAssistant* field = FieldAssistant::main.Get())
        field->RemoveField();
    mode = PlayingMode::NA;
}

// The steps run in order, and a mode request from one of them ends the pipeline. A later step
// therefore runs only if the earlier ones requested nothing, which `TargetChecking` relies on.
engine::Routine LevelRule::SessionPipeline(PlayingMode stepMode) {
    engine::Routine before = PreSessionModes(stepMode);
    co_yield engine::Yield(std::move(before));
    engine::Routine own = SessionModes(stepMode);
    co_yield engine::Yield(std::move(own));
    engine::Routine after = PostSessionModes(stepMode);
    co_yield engine::Yield(std::move(after));
}

engine::Routine LevelRule::PreSessionModes(PlayingMode stepMode) {
    SessionInfo* session = Session();
    switch (stepMode) {
    case PlayingMode::Wait:
        Project::onStartWaitingNextMove.Raise();
        // The count expected after one move. With 20 moves at `Wait` this is 19; once a move is
        // spent the count is 19 too, and `ReactionPass` lets `Move` reactions run. If play goes on
        // with 20 still left, as after a booster that costs no move, they are dropped.
        eachMoveReaction = (session ? session->GetMovesCount() : 0) - 1;
        reactors = Reactor::GenerateRectionList(*this);
        break;
    case PlayingMode::Matching:
        // Remembered so that the later step can tell whether a match was made in between, by
        // comparing it with `matchDate`.
        startMatchingDate = matchDate;
        break;
    case PlayingMode::Reaction: {
        engine::Routine pass = ReactionPass();
        co_yield engine::Yield(std::move(pass));
        break;
    }
    // The order decides: failure beats completion, and completion beats moving on to the next deep
    // area. Completion requests no mode here, so the pipeline runs on to the later step, which
    // leads to `Bonus`. Between bonus passes the level comes through here again, and the event is
    // raised again.
    case PlayingMode::TargetChecking:
        if (session && session->IsFaildedTarget()) {
            co_yield engine::Yield(PlayingMode::YouLose);
        } else if (session && session->IsCompleteTarget()) {
            Project::onAllTargetsIsReached.Raise();
            session->Save(true);
        } else if (session && session->DeepIndexUpdate(false)) {
            co_yield engine::Yield(PlayingMode::Matching);
        } else {
            co_yield engine::Yield(PlayingMode::ResourceChecking);
        }
        break;
    // A board with moves passes straight on. A failed shuffle loses the level only while targets
    // are open: when they are complete, as between bonus passes, the board needs no further move
    // and goes on to the target check.
    case PlayingMode::Shuffle:
        if (IsThereAnyMoves()) {
            if (session)
                session->Save(true);
            co_yield engine::Yield(PlayingMode::TargetChecking);
        } else if (!Shuffle(false) && !(session && session->IsCompleteTarget())) {
            co_yield engine::Yield(PlayingMode::YouLose);
        } else {
            co_yield engine::Yield(engine::WaitForSeconds(0.1f));
            if (SessionInfo* s = Session())
                s->Save(true);
            co_yield engine::Yield(PlayingMode::TargetChecking);
        }
        break;
    case PlayingMode::ResourceChecking:
        if (!session || session->GetMovesCount() < 1)
            co_yield engine::Yield(PlayingMode::YouLose);
        else
            co_yield engine::Yield(PlayingMode::Wait);
        break;
    case PlayingMode::Bonus: {
        engine::Routine step = BonusStep();
        co_yield engine::Yield(std::move(step));
        break;
    }
    case PlayingMode::YouWin: {
        engine::Routine ending = WinEnding();
        co_yield engine::Yield(std::move(ending));
        break;
    }
    case PlayingMode::YouLose: {
        engine::Routine ending = LoseEnding();
        co_yield engine::Yield(std::move(ending));
        break;
    }
    case PlayingMode::Booster:
        if (session && session->mBooster) {
            engine::Ref<IBooster> chosen(dynamic_cast<IBooster*>(session->mBooster.Get()));
            if (BoosterAssistant* boosters = BoosterAssistant::main.Get(); boosters && chosen) {
                engine::Routine run = boosters->Run(chosen);
                co_yield engine::Yield(std::move(run));
            } else {
                engine::Log::Warning("LevelRule: the chosen booster is dropped: " +
                                     std::string(chosen ? "the scene has no BoosterAssistant" : "it is no booster"));
            }
        }
        // The booster is cleared whether or not it ran. If it stayed set, the next `Wait` would
        // start it again at once.
        if (SessionInfo* s = Session())
            s->mBooster = nullptr;
        co_yield engine::Yield(PlayingMode::Matching);
        break;
    default:
        break;
    }
}

engine::Routine LevelRule::PostSessionModes(PlayingMode stepMode) {
    switch (stepMode) {
    case PlayingMode::Wait: {
        while (GetMode() == PlayingMode::Wait && Session() && !Session()->mBooster)
            co_yield engine::Yield();
        // A chosen booster takes precedence over a mode set in the same frame.
        const bool booster = Session() && Session()->mBooster;
        const PlayingMode next = booster ? PlayingMode::Booster : GetMode();
        co_yield engine::Yield(next);
        break;
    }
    case PlayingMode::Matching: {
        bool blocked = false;
        float timer = 0.0f;
        // Leaves only after more than 0.1 s in a row without a gravity locker; any locker restarts
        // the count. At 0.04 s a frame the timer reads 0.04, 0.08, 0.12, so three free frames are
        // enough.
        while (timer <= 0.1f) {
            if (!ISlotContent::gravityLockers.empty()) {
                timer = 0.0f;
                blocked = true;
                // Lockers whose object is gone are dropped here, as they would otherwise hold the
                // board in this loop forever.
                std::erase_if(ISlotContent::gravityLockers,
                              [](const engine::Ref<ILiveContent>& locker) { return !locker.IsValid(); });
            } else {
                timer += engine::Time::deltaTime();
            }
            co_yield engine::Yield();
        }
        // A locker or a new match may have left holes, so the board falls first. Only a quiet
        // round goes on to the reactions.
        const PlayingMode next =
            blocked || matchDate != startMatchingDate ? PlayingMode::Gravity : PlayingMode::Reaction;
        co_yield engine::Yield(next);
        break;
    }
    case PlayingMode::Gravity: {
        co_yield engine::Yield();
        float settled = 0.0f;
        // The calm must last without a break: one falling chip sets the count back to zero. This
        // bridges short gaps between one fall and the next.
        while (settled <= 0.1f) {
            if (BoardNeedsGravity())
                settled = 0.0f;
            else
                settled += engine::Time::deltaTime();
            co_yield engine::Yield();
        }
        co_yield engine::Yield(PlayingMode::Matching);
        break;
    }
    case PlayingMode::TargetChecking: {
        // Reached only with the targets complete.
        if (!targetIsReached) {
            targetIsReached = true;
            co_yield engine::Yield(engine::WaitForSeconds(0.1f));
            AudioAssistant::Shot("TargetIsReached");
            ShowPage("Field");
        }
        co_yield engine::Yield(PlayingMode::Bonus);
        break;
    }
    default:
        break;
    }
}

bool LevelRule::BoardNeedsGravity() {
    // Generators drop only while a session assistant runs; an empty generator cell that nothing
    // will fill must not hold the board in Gravity.
    const bool generatorsDrop = BoardSession::Current().sessionAssistantEnabled();
    // Goes over all cells, not just the active ones, so a fall outside the active area counts too.
    for (const auto& [position, ref] : Slot::all) {
        Slot* cell = ref.Get();
        if (!cell)
            continue;
        const bool generator = generatorsDrop && cell->CheckModifier([](ISlotModifier& modifier) {
            return dynamic_cast<SlotGenerator*>(&modifier) != nullptr;
        });
        if (generator && !cell->chip() && !cell->block())
            return true;
        if (IChip* chip = cell->chip(); chip && chip->falling)
            return true;
        // A falling block (a falling sandwich) holds the board too.
        if (const auto* body = dynamic_cast<const FallingBody*>(cell->block()); body && body->falling)
            return true;
    }
    return false;
}

engine::Routine LevelRule::ReactionPass() {
    SessionInfo* session = Session();
    // True when exactly one move has been spent since the last `Wait`.
    const bool withMove = session && eachMoveReaction == session->GetMovesCount();
    // Types are bit flags, and a reaction stays if it shares a bit with the allowed ones. A `Move`
    // reaction filtered out here is gone until the next `Wait` rebuilds the list. Reactors without
    // a reaction object stay in any case.
    std::erase_if(reactors, [withMove](const std::unique_ptr<Reactor>& reactor) {
        if (!reactor->reaction)
            return false;
        const int type = static_cast<int>(reactor->reaction->GetReactionType());
        const int allowed =
            static_cast<int>(ReactionType::Match) | (withMove ? static_cast<int>(ReactionType::Move) : 0);
        return (type & allowed) == 0;
    });
    // `eachMoveReaction` stays as it is until the next `Wait`: a `Move` reaction behind one that
    // sent the board to `Gravity` still runs after this move. A reactor runs at most once per
    // move because it leaves the list once it has run.
    if (reactors.empty()) {
        co_yield engine::Yield(PlayingMode::Shuffle);
        co_return;
    }
    // Starts as `Complete`, so a reaction that ends without reporting a result counts as done. If
    // it reports several, the last one stands.
    auto result = std::make_shared<ReactionResult>(ReactionResult::Complete);
    {
        // Moving the routine out leaves the reactor without a usable one. It must then be erased
        // or given a fresh routine by `Reset`, as each case of the switch below does.
        engine::Routine logic = std::move(reactors.front()->logic);
        auto remember = [result](const engine::Yield& value) {
            if (const std::optional<ReactionResult> r = value.ValueAs<ReactionResult>())
                *result = *r;
            return false;
        };
        engine::Routine driven = ModeDriver::Drive(std::move(logic), remember);
        engine::Routine guarded = Guard(std::move(driven), result);
        co_yield engine::Yield(std::move(guarded));
    }
    switch (*result) {
    case ReactionResult::Complete:
        reactors.erase(reactors.begin());
        co_yield engine::Yield(PlayingMode::Reaction);
        break;
    case ReactionResult::Gravity:
        reactors.erase(reactors.begin());
        co_yield engine::Yield(PlayingMode::Gravity);
        break;
    // The reactor keeps its place at the front, so after the board has settled the next reaction
    // pass runs it again before the others.
    case ReactionResult::GravityAndRepeate:
        reactors.front()->Reset();
        co_yield engine::Yield(PlayingMode::Gravity);
        break;
    }
}

// Steps the routine by hand so that an exception thrown inside a reaction is caught at `MoveNext`.
// Any result recorded earlier is overwritten with `Complete`; the reactor is then erased and play
// goes on rather than the whole session routine failing.
engine::Routine LevelRule::Guard(engine::Routine routine, std::shared_ptr<ReactionResult> result) {
    for (;;) {
        bool more = false;
        try {
            more = routine.MoveNext();
        } catch (const std::exception& error) {
            engine::Log::Error(std::string("LevelRule: a reaction failed and counts as complete: ") + error.what());
            *result = ReactionResult::Complete;
            co_return;
        }
        if (!more)
            co_return;
        engine::Yield wait = std::move(routine.Current());
        co_yield wait;
    }
}

// Picks the level's bonus: the template named by the design, or the first bonus template if the
// name is empty. Null means there is no usable bonus, which `BonusStep` treats as finished, so a
// bad name costs the bonus but not the win.
CompleteBonus* LevelRule::EmitBonus() {
    SessionInfo* session = Session();
    const std::shared_ptr<LevelDesign> design = session ? session->design() : nullptr;
    if (!design)
        return nullptr;
    const std::string file = LevelAssistant::ResourceName(design->number);
    const TemplateReference& reference = design->bonus;
    engine::GameObject* prototype = nullptr;
    if (reference.name.empty()) {
        const CompleteBonus* first = Content::GetTemplate<CompleteBonus>();
        prototype = first ? &first->gameObject() : nullptr;
    } else {
        prototype = Content::GetTemplate(reference.name);
    }
    if (!prototype) {
        if (!reference.name.empty())
            engine::Log::Warning(file + ": the bonus \"" + reference.name +
                                 "\" names no template; the level is won without a bonus");
        return nullptr;
    }
    const auto* bonusTemplate = prototype->GetComponent<CompleteBonus>();
    if (!bonusTemplate) {
        engine::Log::Warning(file + ": the bonus \"" + reference.name +
                             "\" is not an end-of-level bonus; the level is won without a bonus");
        return nullptr;
    }
    // Only a bonus that implements the exclusive interface is asked; any other is accepted under
    // every rule.
    if (const auto* exclusive = dynamic_cast<const ILevelRuleExclusive*>(bonusTemplate);
        exclusive && (!session || !exclusive->IsCompatibleWith(*session))) {
        engine::Log::Warning(file + ": the bonus \"" + prototype->GetName() +
                             "\" does not work under this rule; it counts as complete");
        return nullptr;
    }
    return Content::Emit<CompleteBonus>(bonusTemplate);
}

engine::Routine LevelRule::BonusStep() {
    if (SessionInfo* session = Session())
        session->Save(true);
    // The bonus is made at most once per rule object, even if that yields null. Later passes go on
    // with the same one.
    if (!bonusEmitted) {
        bonusEmitted = true;
        bonus = EmitBonus();
        if (CompleteBonus* made = bonus.Get())
            made->IsSkipPressed = false;
    }
    // Looks the bonus up on each call, since the object may be gone or the skip pressed by the
    // time its logic has run.
    auto finished = [this] {
        CompleteBonus* current = bonus.Get();
        return !current || current->IsSkipPressed || current->IsComplete();
    };
    if (finished()) {
        co_yield engine::Yield(PlayingMode::YouWin);
        co_return;
    }
    // Compared after the pass. From 5 moves to 4 with work left, the next mode is `Gravity` and
    // another pass follows; still at 5, it is `YouWin`.
    const int movesBefore = Session() ? Session()->GetMovesCount() : 0;
    {
        engine::Routine logic = bonus->Logic();
        co_yield engine::Yield(std::move(logic));
    }
    // A pass that spent no move found nothing to work on (a bombs bonus on a board without a
    // plain chip): the next pass would find the same, so the bonus ends here.
    const bool spent = Session() && Session()->GetMovesCount() != movesBefore;
    // A pass that leaves work to do lets the board settle, and the checks lead back here. The
    // settling starts in `Gravity`: the cells the pass emptied are refilled only there (chips
    // fall and generators drop in no other mode), and a pass on a board it left with holes would
    // find fewer and fewer chips, down to none.
    const PlayingMode next = finished() || !spent ? PlayingMode::YouWin : PlayingMode::Gravity;
    co_yield engine::Yield(next);
}

engine::Routine LevelRule::WinEnding() {
    if (SkipBonus* panel = SkipBonus::main.Get(); panel && panel->activeSelf()) {
        engine::Routine hide = panel->Hide();
        co_yield engine::Yield(std::move(hide));
    }
    SessionInfo* session = Session();
    const int levelNumber = session ? session->level() : 0;
    const int score = session ? session->score : 0;
    if (const std::shared_ptr<CurrentUser>& user = CurrentUser::main()) {
        user->sessionCount += 1;
        user->UpdateLevelStatistic(levelNumber, [score](User::LevelStatistic& s) {
            // The best score only rises: 900 after a best of 1200 changes nothing, 1500 replaces
            // it. The counters go up either way.
            if (score > s.bestScore)
                s.bestScore = score;
            s.totalCount += 1;
            s.successedCount += 1;
        });
    }
    // Written before the routine waits again, so the result is stored even if the game is closed
    // during the closing animation.
    WriteProfile();
    if (session)
        NimboAnalytics::Event("Level Session Complete", session->SessionEventKeys());
    Project::onLevelComplete.Raise();
    Project::onLevelEnd.Raise();
    if (GameCamera* camera = GameCamera::main.Get()) {
        engine::Routine hide = camera->HideFieldRoutine();
        co_yield engine::Yield(std::move(hide));
    }
    // Must come after the level events above, as their subscribers are dropped here. Removing the
    // saved session keeps a finished level from being resumed.
    Project::ClearDelegates();
    SessionInfo::RemoveSavedSession();
    AudioAssistant::Shot("YouWin");
    engine::Prefs::SetInt("FirstPass", 1);
    co_yield engine::Yield();
    while (PanelsAnimating())
        co_yield engine::Yield();
    co_yield engine::Yield();
    ShowPage("YouWin");
}

// Mirrors the winning end without a score or a skip panel, and also costs a life. It requests no
// mode, so the session loop ends after it.
engine::Routine LevelRule::LoseEnding() {
    SessionInfo* session = Session();
    const int levelNumber = session ? session->level() : 0;
    const std::shared_ptr<CurrentUser>& user = CurrentUser::main();
    if (user) {
        user->sessionCount += 1;
        user->UpdateLevelStatistic(levelNumber, [](User::LevelStatistic& s) {
            s.totalCount += 1;
            s.failedCount += 1;
        });
    }
    WriteProfile();
    if (session)
        NimboAnalytics::Event("Level Session Failed", session->SessionEventKeys());
    Project::onLevelFailed.Raise();
    Project::onLevelEnd.Raise();
    if (GameCamera* camera = GameCamera::main.Get()) {
        engine::Routine hide = camera->HideFieldRoutine();
        co_yield engine::Yield(std::move(hide));
    }
    Project::ClearDelegates();
    SessionInfo::RemoveSavedSession();
    if (user && user->lifeSystem)
        user->lifeSystem->BurnLife();
    // The second write stores the lost life, which was taken after the first one.
    WriteProfile();
    AudioAssistant::Shot("YouLose");
    engine::Log::Info("YOULOSE");
    co_yield engine::Yield();
    // The page is shown only once running panel animations have ended.
    while (PanelsAnimating())
        co_yield engine::Yield();
    co_yield engine::Yield();
    ShowPage("YouLose");
}
