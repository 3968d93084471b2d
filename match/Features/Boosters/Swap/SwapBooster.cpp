/*
 * Runs a two-tap exchange of neighbouring chips as a chain of coroutines. `Logic` starts `Work`,
 * which offers the coloured, unblocked cells for a first tap, narrows the offer to the straight
 * neighbours of that pick and then hands over to `Exchange` for the motion and the change of
 * cells. Taps arrive through `OnClick` and `OnClick2`, which store them in `slot` and `slot2`, and
 * the getters given to `WaitForPick` read those fields. The routines hold the booster, cells and
 * chips by `Ref`, since any of them may be gone when a wait ends.
 */
#include "match/Features/Boosters/Swap/SwapBooster.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/Items/IChip.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/EasingFunctions.h"
#include "core/Assistants/GameCore/Utils.h"
#include "core/Assistants/Project.h"
#include "match/Features/Boosters/BoosterPick.h"
#include "match/Rules/LevelRule.h"
#include "match/SessionInfo.h"

#include <algorithm>
#include <cmath>
#include <utility>

ENGINE_REGISTER(SwapBooster) { type.Field("swap_duration", &SwapBooster::swap_duration); }

namespace {

using Cells = BoosterPick::Cells;

// Cells that are gone or have lost their chip are skipped, so the list that started the flashing
// can also be used to stop it after a wait.
void SetFlashing(const Cells& cells, bool on) {
    for (const engine::Ref<Slot>& ref : cells)
        if (Slot* cell = ref.Get())
            if (IChip* chip = cell->chip()) {
                if (on)
                    chip->FlashingOnDemand();
                else
                    chip->StopFlashingOnDemand();
            }
}

// Dims every active cell outside `kept`; gives the cells dimmed.
Cells DimOthers(const Cells& kept) {
    Cells dimmed = BoosterPick::ActiveCells([&kept](Slot& cell) { return !BoosterPick::Contains(kept, &cell); });
    for (const engine::Ref<Slot>& ref : dimmed)
        if (Slot* cell = ref.Get())
            cell->DimColor();
    // The caller keeps this list for `UnDim`: asking for the active cells again later could give a
    // different set.
    return dimmed;
}

void UnDim(const Cells& cells) {
    for (const engine::Ref<Slot>& ref : cells)
        if (Slot* cell = ref.Get())
            cell->UnDimColor();
}

} // namespace

// `Work` is static and takes a `Ref` instead of running on `this`, so that a resumed step can
// notice that the booster is gone.
engine::Routine SwapBooster::Logic() { return Work(engine::Ref<SwapBooster>(this)); }

void SwapBooster::OnClick(Slot* value) { slot = value; }

void SwapBooster::OnClick2(Slot* value) { slot2 = value; }

engine::Routine SwapBooster::Work(engine::Ref<SwapBooster> self) {
    // The list is a snapshot: it is not refreshed during the waits below.
    Cells allowed = BoosterPick::ActiveCells(
        [](Slot& cell) { return ItemColorUtils::IsPhysicalColor(cell.color()) && cell.chip() && !cell.block(); });
    Project::onSwapSuccess.Raise();
    co_yield engine::Yield(engine::WaitForSeconds(0.1f));

    Cells dimmed = DimOthers(allowed);
    SetFlashing(allowed, true);
    co_yield engine::Yield(engine::WaitForSeconds(1.0f));
    SetFlashing(allowed, false);

    Cells second;
    Cells dimmedSecond;
    {
        BoosterPick::Highlight(allowed);
        // `mode` lives until the end of this block, so one click mode spans both picks and is
        // destroyed before the exchange starts.
        BoosterPick::ClickMode mode([self](Slot* cell) {
            if (SwapBooster* swap = self.Get())
                swap->OnClick(cell);
        });
        engine::Routine first = BoosterPick::WaitForPick(self, allowed, [self]() -> Slot* {
            const SwapBooster* swap = self.Get();
            return swap ? swap->slot.Get() : nullptr;
        });
        co_yield engine::Yield(std::move(first));

        // Undone before the check of `self`, so that the board does not stay lit and dimmed when
        // the booster has gone during the wait.
        BoosterPick::Unlight(allowed);
        UnDim(dimmed);
        const SwapBooster* swap = self.Get();
        if (!swap)
            co_return;
        if (!swap->IsCanceled())
            if (Slot* picked = swap->slot.Get()) {
                std::erase_if(allowed, [picked](const engine::Ref<Slot>& ref) { return ref.Get() == picked; });
                // A neighbour counts only if it is in `allowed`, so one that is blocked, empty or
                // without a physical colour is not offered; at the edge of the board `near` is
                // null.
                for (const Tavrik::GameCore::Side side : Tavrik::GameCore::Utils::straightSides)
                    if (Slot* near = picked->Item(side); near && BoosterPick::Contains(allowed, near))
                        second.emplace_back(*near);
            }
        co_yield engine::Yield(engine::WaitForSeconds(0.1f));

        SetFlashing(second, true);
        co_yield engine::Yield(engine::WaitForSeconds(1.0f));
        SetFlashing(second, false);
        dimmedSecond = DimOthers(second);
        BoosterPick::Highlight(second);
        // From here taps go to `OnClick2`, which leaves the first pick in `slot` untouched.
        mode.SetHandler([self](Slot* cell) {
            if (SwapBooster* booster = self.Get())
                booster->OnClick2(cell);
        });
        engine::Routine pick = BoosterPick::WaitForPick(self, second, [self]() -> Slot* {
            const SwapBooster* booster = self.Get();
            return booster ? booster->slot2.Get() : nullptr;
        });
        co_yield engine::Yield(std::move(pick));
    }
    BoosterPick::Unlight(second);
    UnDim(dimmedSecond);
    const SwapBooster* swap = self.Get();
    if (!swap || swap->IsCanceled())
        co_return;
    engine::Routine exchange = Exchange(self);
    co_yield engine::Yield(std::move(exchange));
}

// Moves only the pictures at first, while each cell still holds its own chip, and changes the
// owners in one go at the end with no wait in between. Any earlier exit therefore leaves both
// cells with the chips they had.
engine::Routine SwapBooster::Exchange(engine::Ref<SwapBooster> self) {
    SwapBooster* swap = self.Get();
    Slot* cellA = swap ? swap->slot.Get() : nullptr;
    Slot* cellB = swap ? swap->slot2.Get() : nullptr;
    if (!cellA || !cellB || !cellA->chip() || !cellB->chip())
        co_return;
    // Raw pointers must not be carried over the `co_yield` in the loop; these references are
    // looked up again on each frame.
    const engine::Ref<Slot> refA(*cellA);
    const engine::Ref<Slot> refB(*cellB);
    const engine::Ref<IChip> chipA(cellA->chip());
    const engine::Ref<IChip> chipB(cellB->chip());
    const engine::Vector3 a = cellA->transform().position();
    const engine::Vector3 b = cellB->transform().position();
    // A vertical exchange bends sideways, a horizontal one upwards.
    const engine::Vector3 bend = a.x == b.x ? engine::Vector3{1.0f, 0.0f, 0.0f} : engine::Vector3{0.0f, 1.0f, 0.0f};
    // Copied because the booster may vanish during the motion. A duration of zero or less skips
    // the loop, so the division by it never sees zero.
    const float duration = swap->swap_duration;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        const float t = Tavrik::GameCore::EasingFunctions::easeInOutQuad(elapsed / duration);
        if (SwapBooster* owner = self.Get())
            owner->time = t;
        const float along = std::clamp(t, 0.0f, 1.0f);
        // The offset grows from 0 to 0.2 halfway and falls back to nearly 0. The chips take it
        // with opposite signs and so pass beside each other: for cells at x 0 and 1 in one row, at
        // t = 0.5 both chips are at x 0.5, one 0.2 above the row and one 0.2 below.
        const engine::Vector3 arc = bend * (std::sin(t * 3.14f) * 0.2f);
        if (IChip* chip = chipA.Get())
            chip->transform().SetPosition(a + (b - a) * along + arc);
        if (IChip* chip = chipB.Get())
            chip->transform().SetPosition(b + (a - b) * along - arc);
        co_yield engine::Yield();
        // Added after the yield, so it counts the time of the frame just begun; the first pass
        // draws the chips at their starting points.
        elapsed += engine::Time::deltaTime();
    }
    IChip* first = chipA.Get();
    IChip* other = chipB.Get();
    Slot* targetA = refA.Get();
    Slot* targetB = refB.Get();
    if (!first || !other || !targetA || !targetB)
        co_return;
    // The loop ends without drawing the final point, so the exact end positions are set here.
    first->transform().SetPosition(b);
    other->transform().SetPosition(a);
    // Both chips leave their cells before either is put down: a chip put into a cell that still
    // holds the other one would push it out and leave a cell empty.
    first->ParentRemove();
    other->ParentRemove();
    targetB->SetChip(first);
    targetA->SetChip(other);
    if (SessionInfo* session = SessionInfo::current.get())
        if (LevelRule* rule = session->rule.Get())
            rule->matchDate += 1;
}
