/*
 * Offers the active cells of a physical colour for a pick, waits until the pick routine ends, then
 * hits the chosen cell once. Two callbacks write and read `slot`, so the steps after the wait work
 * on the cell tapped last. A cancelled run or an empty `slot` hits nothing.
 */
#include "match/Features/Boosters/Glove/GloveBooster.h"

#include "engine/data/FieldCodec.h"

#include "board/Items/ItemColorUtils.h"
#include "board/Items/Slot.h"
#include "match/Features/Boosters/BoosterAssistant.h"
#include "match/Features/Boosters/BoosterPick.h"
#include "match/Rules/LevelRule.h"
#include "match/SessionInfo.h"

ENGINE_REGISTER(GloveBooster) {}

engine::Routine GloveBooster::Logic() { return Work(engine::Ref<GloveBooster>(this)); }

void GloveBooster::OnClick(Slot* value) { slot = value; }

engine::Routine GloveBooster::Work(engine::Ref<GloveBooster> self) {
    BoosterPick::Cells allowed =
        BoosterPick::ActiveCells([](Slot& cell) { return ItemColorUtils::IsPhysicalColor(cell.color()); });
    engine::Routine pick = BoosterPick::Pick(
        self, allowed,
        [self](Slot* cell) {
            if (GloveBooster* glove = self.Get())
                glove->OnClick(cell);
        },
        [self]() -> Slot* {
            const GloveBooster* glove = self.Get();
            return glove ? glove->slot.Get() : nullptr;
        });
    co_yield engine::Yield(std::move(pick));

    // The booster may be gone after the wait, so the reference is resolved again.
    GloveBooster* glove = self.Get();
    if (!glove)
        co_return;
    if (!glove->IsCanceled())
        if (Slot* cell = glove->slot.Get()) {
            cell->HitAndScore();
            if (SessionInfo* session = SessionInfo::current.get())
                if (LevelRule* rule = session->rule.Get())
                    rule->matchDate += 1;
        }
    // The inherited `Initialize` resets only `canceled`; without this line another run on the same
    // object would start with the old cell.
    glove->slot = nullptr;
    if (BoosterAssistant* assistant = BoosterAssistant::main.Get())
        assistant->boosterMode.reset();
}
