/*
 * Hits all cells that share the colour of a cell the player picks. Work waits for the pick, flies
 * a rocket to that cell, then sends one strike from the rocket's end point to each matching cell.
 * Either effect may be absent: without the rocket the strikes start at the picked cell, and
 * without the strike the cells are hit at once. Initialize has to clear the previous pick and
 * cancellation before a new run, or the wait could end immediately.
 */
#include "match/Features/Boosters/Firework/FireworkBooster.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/Transform.h"

#include "board/Effects/RocketEffect.h"
#include "board/Effects/StrikeEffect.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/Content.h"
#include "match/Features/Boosters/BoosterPick.h"
#include "match/Rules/LevelRule.h"
#include "match/SessionInfo.h"

#include <memory>

ENGINE_REGISTER(FireworkBooster) {
    type.Field("rocketEffect", &FireworkBooster::rocketEffect).Field("strikeEffect", &FireworkBooster::strikeEffect);
}

namespace {

// Sends a strike from `from` to `cell`, which is hit when it lands; hit at once without a template.
void Strike(const StrikeEffect* source, const engine::Vector3& from, Slot& cell, ItemColor color) {
    StrikeEffect* strike = source ? Content::Emit<StrikeEffect>(source) : nullptr;
    if (!strike) {
        cell.HitAndScore();
        return;
    }
    strike->transform().SetPosition(from);
    strike->Repaint(color);
    strike->SetTarget(cell.transform());
    // Held as a reference because the cell may be gone when the strike lands; the landing then
    // does nothing.
    const engine::Ref<Slot> target(cell);
    strike->onReach = [target] {
        if (Slot* hit = target.Get())
            hit->HitAndScore();
    };
    strike->Play();
}

} // namespace

void FireworkBooster::Initialize() {
    slot = nullptr;
    canceled = false;
}

engine::Routine FireworkBooster::Logic() { return Work(engine::Ref<FireworkBooster>(this)); }

void FireworkBooster::OnClick(Slot* value) { slot = value; }

engine::Routine FireworkBooster::Work(engine::Ref<FireworkBooster> self) {
    // Kept here after a copy goes to the pick, because the same list is narrowed to the targets
    // below.
    BoosterPick::Cells allowed =
        BoosterPick::ActiveCells([](Slot& cell) { return ItemColorUtils::IsPhysicalColor(cell.color()); });
    engine::Routine pick = BoosterPick::Pick(
        self, allowed,
        [self](Slot* cell) {
            if (FireworkBooster* firework = self.Get())
                firework->OnClick(cell);
        },
        [self]() -> Slot* {
            const FireworkBooster* firework = self.Get();
            return firework ? firework->slot.Get() : nullptr;
        });
    co_yield engine::Yield(std::move(pick));

    const FireworkBooster* firework = self.Get();
    Slot* picked = firework ? firework->slot.Get() : nullptr;
    // The wait also ends on cancellation, possibly with a cell already stored, so a stored cell
    // alone does not prove a pick.
    if (!firework || firework->IsCanceled() || !picked)
        co_return;
    const ItemColor color = picked->color();
    // Colours are read now, after the wait. If 20 cells were allowed and 6 have the picked colour,
    // those 6 remain, the picked one among them.
    std::erase_if(allowed, [color](const engine::Ref<Slot>& ref) { return !ref || ref->color() != color; });
    engine::Vector3 from = picked->transform().position();

    if (const RocketEffect* source = firework->rocketEffect.Get())
        if (RocketEffect* rocket = Content::Emit<RocketEffect>(source)) {
            const engine::Ref<RocketEffect> flying(*rocket);
            // Shared with the callback, so the flag stays valid even if the rocket arrives after
            // this routine has been stopped.
            auto arrived = std::make_shared<bool>(false);
            // Starts to the left of and below the cell: for a cell at (2, 3) the rocket begins at
            // (-2, -9).
            rocket->transform().SetPosition(from + engine::Vector3{-4.0f, -12.0f, 0.0f});
            rocket->SetTarget(from);
            rocket->onReach = [arrived] { *arrived = true; };
            rocket->Play();
            // Also ends when the rocket is destroyed on its way, which would otherwise leave the
            // wait without an end; the strikes then start from the picked cell.
            while (!*arrived && flying)
                co_yield engine::Yield();
            if (const RocketEffect* landed = flying.Get())
                from = landed->transform().position();
        }

    // Looked up again after the flight. If the booster is gone the template is null, and Strike
    // hits the cells directly.
    firework = self.Get();
    const StrikeEffect* strike = firework ? firework->strikeEffect.Get() : nullptr;
    for (const engine::Ref<Slot>& ref : allowed)
        if (Slot* cell = ref.Get())
            Strike(strike, from, *cell, color);
    if (SessionInfo* session = SessionInfo::current.get())
        if (LevelRule* rule = session->rule.Get())
            rule->matchDate += 1;
}
