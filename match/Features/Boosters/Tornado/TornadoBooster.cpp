/*
 * Waits for a confirming tap on a coloured, unblocked cell, has the level rule shuffle the board,
 * then waits until no chip is falling. The assistant's `boosterMode` is `Gravity` for that stretch
 * and is cleared on both ways out of `Work`. `OnClick` stores the tap in `slot`, where the getter
 * given to `Pick` finds it; which cell was tapped has no effect on the shuffle.
 */
#include "match/Features/Boosters/Tornado/TornadoBooster.h"

#include "engine/data/FieldCodec.h"

#include "board/Items/IChip.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Slot.h"
#include "match/Features/Boosters/BoosterAssistant.h"
#include "match/Features/Boosters/BoosterPick.h"
#include "match/Rules/LevelRule.h"
#include "match/SessionInfo.h"

ENGINE_REGISTER(TornadoBooster) {}

namespace {

bool AnyChipFalling() {
    for (const IChip* chip : ILiveContent::GetAll<IChip>())
        if (chip->falling)
            return true;
    return false;
}

void ClearBoosterMode() {
    if (BoosterAssistant* assistant = BoosterAssistant::main.Get())
        assistant->boosterMode.reset();
}

} // namespace

// Without this reset a second use would start with the tap or the cancel of the previous one.
void TornadoBooster::Initialize() {
    slot = nullptr;
    canceled = false;
}

engine::Routine TornadoBooster::Logic() { return Work(engine::Ref<TornadoBooster>(this)); }

void TornadoBooster::OnClick(Slot* value) { slot = value; }

std::vector<std::string> TornadoBooster::RequriedLocalizationKeys() const {
    std::vector<std::string> keys = IMultipleUseBooster::RequriedLocalizationKeys();
    keys.push_back(MixingLocalizedKey());
    return keys;
}

engine::Routine TornadoBooster::Work(engine::Ref<TornadoBooster> self) {
    BoosterPick::Cells allowed = BoosterPick::ActiveCells(
        [](Slot& cell) { return !cell.block() && ItemColorUtils::IsPhysicalColor(cell.color()); });
    engine::Routine pick = BoosterPick::Pick(
        self, allowed,
        [self](Slot* cell) {
            if (TornadoBooster* tornado = self.Get())
                tornado->OnClick(cell);
        },
        [self]() -> Slot* {
            const TornadoBooster* tornado = self.Get();
            return tornado ? tornado->slot.Get() : nullptr;
        });
    co_yield engine::Yield(std::move(pick));

    const TornadoBooster* tornado = self.Get();
    if (!tornado || tornado->IsCanceled()) {
        ClearBoosterMode();
        co_return;
    }
    // Set ahead of the pause and the shuffle, so the mode is already in force when the chips start
    // to move.
    if (BoosterAssistant* assistant = BoosterAssistant::main.Get())
        assistant->boosterMode = PlayingMode::Gravity;
    co_yield engine::Yield(engine::WaitForSeconds(0.1f));
    if (SessionInfo* session = SessionInfo::current.get())
        if (LevelRule* rule = session->rule.Get())
            rule->Shuffle(false);
    // The wait comes before the test, which gives the chips 0.1 s to start falling; a test right
    // after the shuffle could find none and clear the mode too early.
    do
        co_yield engine::Yield(engine::WaitForSeconds(0.1f));
    while (AnyChipFalling());
    ClearBoosterMode();
}
