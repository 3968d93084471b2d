/*
 * Turns pointer input into a chain of cells, and the chain's release into hits. `Control` starts,
 * extends or releases the chain; `AddSlotToStack` changes `slot_stack` and raises
 * `onStackCountChanged`, whose listener, bound in `Initialize`, presses or unpresses the cells
 * outside the chain. `ReleaseStackRoutine` then counts the pressed cells to choose between
 * clearing the chain one by one and clearing everything pressed at once. A super match leaves
 * `longLineTrick` and `praisePending` behind for `SessionModes` to announce at the next `Wait`.
 */
#include "match/Features/MatchChain/MatchChainRule.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/data/FieldCodec.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/Items/HitContext.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/RealColors.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "board/SpecialRenderers/Line.h"
#include "core/Assistants/GameCore/Utils.h"
#include "core/Assistants/Project.h"
#include "match/Features/MatchChain/StackBackground.h"
#include "match/Features/MatchClick/GroupColors.h"
#include "match/SessionInfo.h"
#include "match/UI/Feedback.h"

#include <glm/geometric.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>

using Tavrik::GameCore::Side;
using Tavrik::GameCore::Utils;

ENGINE_REGISTER(MatchChainRule) {
    type.Field("line", &MatchChainRule::line).Field("maxStackSize", &MatchChainRule::maxStackSize);
}

namespace {

// Level 12 gives "Levels/level_00000012"; without a session the number is 0.
std::string LevelName() {
    SessionInfo* session = SessionInfo::current.get();
    char name[32];
    std::snprintf(name, sizeof name, "level_%08d", session ? session->level() : 0);
    return std::string("Levels/") + name;
}

} // namespace

void MatchChainRule::Initialize() {
    LevelRule::Initialize();
    Line* drawn = line.Get();
    line_renderer = drawn ? engine::Ref<engine::MeshRenderer>(drawn->GetComponent<engine::MeshRenderer>())
                          : engine::Ref<engine::MeshRenderer>();
    if (!drawn || !line_renderer)
        engine::Log::Warning("MatchChainRule: \"" + gameObject().GetName() +
                             "\" has no Line with a MeshRenderer; the chain is drawn without its line");
    if (!StackBackground::installed())
        engine::Log::Warning("MatchChainRule: no ColoredBackground::main; the background does not follow the chain");
    // `OnKill` removes the listeners by position, so the order of these pushes must match its
    // indices: 0 is the stack count, 5 the hit solution.
    const engine::Ref<engine::Object> self(*this);
    listeners.push_back(Project::onStackCountChanged.Add(self, [this] {
        events.onStackCountChanged += 1;
        OnStackSizeChanged();
    }));
    listeners.push_back(Project::onAllTargetsIsReached.Add(self, [this] { OnAllTargetsIsReached(); }));
    listeners.push_back(Project::onStartFillingStack.Add(self, [this] { events.onStartFillingStack += 1; }));
    listeners.push_back(Project::onReleaseStack.Add(
        self, [this](const std::vector<engine::Ref<Slot>>&) { events.onReleaseStack += 1; }));
    listeners.push_back(Project::onSuperMatch.Add(self, [this] { events.onSuperMatch += 1; }));
    listeners.push_back(Project::onHitSolution.Add(self, [this](HitContext&) { events.onHitSolution += 1; }));
}

void MatchChainRule::OnKill() {
    // The size checks let this run without `Initialize`, or a second time after the list was
    // cleared: `kNoEventToken` stands in for a missing entry.
    Project::onStackCountChanged.Remove(listeners.size() > 0 ? listeners[0] : engine::kNoEventToken);
    Project::onAllTargetsIsReached.Remove(listeners.size() > 1 ? listeners[1] : engine::kNoEventToken);
    Project::onStartFillingStack.Remove(listeners.size() > 2 ? listeners[2] : engine::kNoEventToken);
    Project::onReleaseStack.Remove(listeners.size() > 3 ? listeners[3] : engine::kNoEventToken);
    Project::onSuperMatch.Remove(listeners.size() > 4 ? listeners[4] : engine::kNoEventToken);
    Project::onHitSolution.Remove(listeners.size() > 5 ? listeners[5] : engine::kNoEventToken);
    listeners.clear();
    LevelRule::OnKill();
}

engine::Color MatchChainRule::Display(ItemColor color) { return RealColors::Get(color); }

bool MatchChainRule::InStack(const Slot* slot) const {
    return std::any_of(slot_stack.begin(), slot_stack.end(),
                       [slot](const engine::Ref<Slot>& cell) { return cell.Get() == slot; });
}

bool MatchChainRule::CanIWait() const {
    SessionInfo* session = Session();
    return GetMode() == PlayingMode::Wait && session && session->isPlaying();
}

// --- Input ---

engine::Vector2 MatchChainRule::Probe(engine::Vector2 point, std::optional<engine::Vector2> last, float spacing) {
    if (!last)
        return point;
    const engine::Vector2 offset = point - *last;
    const float distance = glm::length(offset);
    // With a spacing of 0.7 and the last cell at (0, 0), a pointer at (0.5, 0) is used as it is,
    // while one at (2.1, 0) is looked for at (0.7, 0). A fast drag thus reaches the next cell on
    // the way instead of jumping over it.
    if (!(distance > spacing))
        return point;
    // A distance this small gets here only when the spacing is smaller still; the zero direction
    // then avoids dividing by almost nothing.
    const engine::Vector2 direction = distance < 0.00001f ? engine::Vector2{0.0f, 0.0f} : offset / distance;
    return *last + direction * spacing;
}

void MatchChainRule::Control(bool isBegan, bool isPress, bool IsOverUI, engine::Vector2 point) {
    // The press has to hit a collider, but not necessarily a cell: the chain starts empty and the
    // first suitable cell the pointer meets becomes its head.
    if (isBegan && !IsOverUI) {
        const engine::RaycastHit2D hit = engine::Physics2D::Raycast(point, {0.0f, 0.0f});
        if (hit.collider)
            StartFillingStack();
    }
    if (!filling)
        return;
    // Tested before `IsOverUI`, so that lifting the pointer over the interface still ends the
    // chain.
    if (!isPress) {
        ReleaseStack();
        return;
    }
    if (IsOverUI)
        return;
    // Stays empty for an empty chain or a last cell that is gone; `Probe` then returns the
    // pointer's own place.
    std::optional<engine::Vector2> last;
    if (!slot_stack.empty())
        if (const Slot* cell = slot_stack.back().Get()) {
            const engine::Vector3 at = cell->transform().position();
            last = engine::Vector2{at.x, at.y};
        }
    const float spacing = Project::main ? Project::main->slot_offset : Project::kDefaultSlotOffset;
    const engine::RaycastHit2D hit = engine::Physics2D::Raycast(Probe(point, last, spacing), {0.0f, 0.0f});
    // An object without a cell adds nothing.
    if (engine::Collider2D* collider = hit.collider.Get())
        if (Slot* slot = collider->gameObject().GetComponent<Slot>())
            AddSlotToStack(slot);
}

void MatchChainRule::StartFillingStack() {
    // A refused start does not set `filling`, so `Control` ignores the rest of that drag.
    if (!CanIWait())
        return;
    slot_stack.clear();
    filling = true;
    stackColor = ItemColor::Unknown;
    if (Line* drawn = line.Get())
        drawn->Clear();
    Project::onStartFillingStack.Raise();
}

void MatchChainRule::TintBackground() {
    // Three cells with a limit of 7 fill 3/7, about 0.43. A limit of zero or less counts as full,
    // which also avoids the division by zero.
    const float fill =
        maxStackSize > 0 ? static_cast<float>(slot_stack.size()) / static_cast<float>(maxStackSize) : 1.0f;
    StackBackground::SetTargetColor(Display(stackColor), fill);
}

void MatchChainRule::TintLine() {
    if (engine::MeshRenderer* renderer = line_renderer.Get())
        renderer->material.SetColor("_TintColor", Display(stackColor));
}

// The same cell arrives repeatedly while the pointer rests on it. The chain's last cell fits
// neither branch below and changes nothing; the one before it takes the last step back.
void MatchChainRule::AddSlotToStack(Slot* slot) {
    if (!filling || !slot || !ItemColorUtils::IsMatchableColor(slot->color()) || !Slot::IsInteractive(*slot))
        return;
    const ItemColor color = slot->color();
    if (slot_stack.empty()) {
        // The cell must be in `slot_stack` before the event is raised: the listener unpresses
        // cells outside a chain that is not full, and would undo this press.
        slot_stack.emplace_back(*slot);
        stackColor = color;
        slot->OnPress();
        TintBackground();
        Project::onStackCountChanged.Raise();
        UpdateStackLine();
        return;
    }
    const Slot* lastCell = slot_stack.back().Get();
    // A last cell that no longer lives touches nothing, so the chain cannot grow from it.
    const bool touchesLast =
        std::any_of(Utils::straightSides.begin(), Utils::straightSides.end(),
                    [slot, lastCell](Side side) { return lastCell && slot->Item(side) == lastCell; });
    // A universal cell joins any chain, and a chain still universal takes any colour. After
    // universal then red the chain is red, so a blue cell is refused.
    const bool sameColor =
        color == stackColor || ItemColorUtils::IsUniversalColor(color) || ItemColorUtils::IsUniversalColor(stackColor);
    if (sameColor && touchesLast && !InStack(slot)) {
        // The first coloured cell settles the colour of a universal chain. A full universal chain
        // may have lit several colours, and the listener does not unpress cells while the chain is
        // full, so the extra ones are released here. `slot` is not in the chain yet and may be
        // among them; its own press follows.
        if (ItemColorUtils::IsUniversalColor(stackColor) && color != stackColor) {
            stackColor = color;
            for (const auto& [position, ref] : Slot::allActive)
                if (Slot* cell = ref.Get(); cell && cell->isPressed && !InStack(cell))
                    cell->OnUnpress();
        }
        slot_stack.emplace_back(*slot);
        slot->OnPress();
        Project::onStackCountChanged.Raise();
        TintBackground();
    } else if (slot_stack.size() >= 2 && slot_stack[slot_stack.size() - 2].Get() == slot) {
        // Dragging from C back to B in the chain A, B, C leaves A, B. The listener unpresses the
        // dropped cell once the chain is below the limit.
        slot_stack.pop_back();
        // The dropped cell may have been the only coloured one: universal, red, taken back by one,
        // is a universal chain again and accepts any colour.
        stackColor = ItemColor::Universal;
        for (const engine::Ref<Slot>& cell : slot_stack)
            if (cell && !ItemColorUtils::IsUniversalColor(cell->color())) {
                stackColor = cell->color();
                break;
            }
        Project::onStackCountChanged.Raise();
        TintBackground();
    }
    // Runs even when the cell changed nothing, so the line follows the cells' current positions.
    TintLine();
    UpdateStackLine();
}

void MatchChainRule::UpdateStackLine() {
    Line* drawn = line.Get();
    if (!drawn)
        return;
    drawn->Clear();
    for (const engine::Ref<Slot>& cell : slot_stack)
        if (cell) {
            const engine::Vector3 at = cell->transform().position();
            drawn->AddPoint({at.x, at.y});
        }
    if (engine::MeshRenderer* renderer = line_renderer.Get())
        renderer->material.SetTextureScale("_MainTex", {1.0f, 1.0f});
}

void MatchChainRule::OnStackSizeChanged() {
    const bool full = static_cast<int>(slot_stack.size()) >= maxStackSize;
    // The chain's cells looked up once, not once for every cell of the board.
    std::vector<const Slot*> chained;
    chained.reserve(slot_stack.size());
    for (const engine::Ref<Slot>& cell : slot_stack)
        if (const Slot* at = cell.Get())
            chained.push_back(at);
    for (const auto& [position, ref] : Slot::allActive) {
        Slot* cell = ref.Get();
        if (!cell || std::find(chained.begin(), chained.end(), cell) != chained.end())
            continue;
        // With a limit of 7, a chain of 6 unpresses every living cell outside it; from 7 on,
        // matching cells are pressed and the others stay as they were.
        if (!full) {
            cell->OnUnpress();
            continue;
        }
        // A universal chain lights all coloured cells and the universal ones; a coloured chain
        // lights its own colour only, not universal cells outside it.
        const ItemColor color = cell->color();
        if (color == stackColor || (ItemColorUtils::IsUniversalColor(stackColor) && ItemColorUtils::IsColored(color)))
            cell->OnPress();
    }
}

// --- Release ---

void MatchChainRule::ReleaseStack() {
    // Listeners get a snapshot, which stays whole even if `slot_stack` changes during the event.
    const std::vector<engine::Ref<Slot>> copy = slot_stack;
    Project::onReleaseStack.Raise(copy);
    StartCoroutine(ReleaseStackRoutine());
}

engine::Routine MatchChainRule::ReleaseStackRoutine() {
    // From here `AddSlotToStack` refuses cells and `Control` cannot release the same chain again.
    filling = false;
    lastStackSize = static_cast<int>(slot_stack.size());
    // A chain whose drawing outlived `Wait` (a timer ran out meanwhile) is dropped like a
    // chain of one: the move could not be taken any more.
    if (slot_stack.size() <= 1 || !CanIWait()) {
        for (const auto& [position, ref] : Slot::allActive)
            if (Slot* cell = ref.Get())
                cell->OnUnpress();
        slot_stack.clear();
        UpdateStackLine();
        StackBackground::SetEmpty();
        co_return;
    }
    SessionInfo* session = Session();
    if (!session || session->GetMovesCount() <= 0)
        co_return;
    session->BurnMove();
    // With the mode no longer `Wait`, `StartFillingStack` refuses a new chain, which would
    // otherwise clear `slot_stack` under the loop below.
    SetMode(PlayingMode::Matching);
    // The clearing holds gravity, so that `Matching` waits for its last hit and then lets the
    // board fall: the counter has moved before `Matching` began and would not tell it.
    ISlotContent::AddLocker(*this);
    // A destructor drops the lock even if the coroutine is destroyed at a yield. It holds a
    // reference, so the rule must outlive the coroutine's frame.
    struct Unlock {
        MatchChainRule& rule;
        ~Unlock() { ISlotContent::RemoveLocker(rule); }
    } unlock{*this};

    // Chain cells were pressed as they joined, and a full chain pressed its matches too: with a
    // limit of 7, a chain of 5 gives 5, while a chain of 7 with four matches elsewhere gives 11.
    // Collecting them before any hit keeps the loops independent of changes to `Slot::allActive`.
    std::vector<engine::Ref<Slot>> pressed;
    for (const auto& [position, ref] : Slot::allActive)
        if (Slot* cell = ref.Get(); cell && cell->isPressed)
            pressed.push_back(ref);
    if (static_cast<int>(pressed.size()) < maxStackSize) {
        const HitContext context(slot_stack, HitReason::Matching);
        // The whole chain is one match, so the date moves once and not for each cell.
        matchDate += 1;
        while (!slot_stack.empty()) {
            // Tinted before the pop: five cells with a limit of 7 show 5/7, then 4/7, down to 1/7.
            TintBackground();
            if (Slot* cell = slot_stack.back().Get())
                cell->HitAndScore(&context);
            // Popped even when the cell no longer lives, so the loop gets shorter on each round.
            slot_stack.pop_back();
            UpdateStackLine();
            // Counted in whole frames: at 0.02 seconds a frame this yields three times. The small
            // margin keeps rounding from adding a frame when the frame times add up to the delay,
            // as five of 0.01 do.
            for (float waited = 0.0f; waited < kHitDelay - 1e-4f; waited += engine::Time::deltaTime())
                co_yield engine::Yield();
        }
        longLineTrick = 0;
    } else {
        Project::onSuperMatch.Raise();
        const HitContext context(pressed, HitReason::Matching);
        matchDate += 1;
        for (const engine::Ref<Slot>& ref : pressed)
            if (Slot* cell = ref.Get())
                cell->HitAndScore(&context);
        // May pass `kMaxTrick` for now; `SessionModes` cuts it back before it builds the praise
        // name.
        longLineTrick += 1;
        praisePending = true;
    }
    // A super match hits `pressed` and leaves the chain whole, so it is emptied here; after the
    // other branch it is empty already.
    slot_stack.clear();
    UpdateStackLine();
    stackColor = ItemColor::Unknown;
    StackBackground::SetEmpty();
    co_yield engine::Yield(); // `Matching` sees the lock at least once
}

// --- Rule ---

bool MatchChainRule::IsThereAnyMoves() {
    for (const auto& [position, ref] : Slot::allActive) {
        const Slot* cell = ref.Get();
        if (!cell || !ItemColorUtils::IsMatchableColor(cell->color()))
            continue;
        for (const Side side : Utils::straightSides) {
            const Slot* neighbour = cell->Item(side);
            if (neighbour && neighbour->isActiveSlot && ItemColorUtils::IsMatchWith(cell->color(), neighbour->color()))
                return true;
        }
    }
    return false;
}

std::optional<std::vector<ItemColor>> MatchChainRule::ColorGeneration(const std::vector<ItemColor>& colors,
                                                                      const Nears& nears, GenerationType type) {
    return GroupColors::Choose(colors, nears, type);
}

engine::Routine MatchChainRule::SessionModes(PlayingMode stepMode) {
    // `praisePending` keeps a later `Wait`, or a count read from the level file, from praising
    // without a new super match. A fourth one in a row is cut to 3 and plays "LongLine3" again.
    if (stepMode == PlayingMode::Wait && longLineTrick >= 1 && praisePending) {
        longLineTrick = std::min(longLineTrick, kMaxTrick);
        praisePending = false;
        const std::string praise = "LongLine" + std::to_string(longLineTrick);
        LevelRule::RecordPraise(praise);
        Feedback::Play(praise);
    }
    co_return;
}

void MatchChainRule::Serialize(pugi::xml_node& xml) const {
    // `append_attribute` does not replace an attribute of the same name, so an old one is removed
    // first.
    xml.remove_attribute(kTrickKey);
    xml.append_attribute(kTrickKey).set_value(longLineTrick);
}

void MatchChainRule::Deserialize(const pugi::xml_node& xml) {
    const pugi::xml_attribute attribute = xml.attribute(kTrickKey);
    // Without the attribute the count keeps its present value and is not reset.
    if (!attribute)
        return;
    const std::string text = attribute.value();
    std::optional<std::int64_t> value = engine::ParseLong(text);
    // A run of digits too long for a number is still a count beyond the cap.
    if (!value && !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        value = kMaxTrick;
    if (!value || *value < 0) {
        engine::Log::Warning(LevelName() + ": the attribute \"" + kTrickKey + "\" is \"" + text +
                             "\", not a whole number from 0; 0 is used");
        longLineTrick = 0;
        return;
    }
    // The cap is applied in 64 bits before narrowing, so 5000000000 becomes 3 and does not wrap.
    longLineTrick = static_cast<int>(std::min<std::int64_t>(*value, kMaxTrick));
}
