/*
 * Lets the player choose a board cell for a booster. Pick lights the permitted cells, holds the
 * input controller in click mode and runs WaitForPick, which polls the booster until its stored
 * cell is permitted or the booster is cancelled. Both the input mode and the published list of
 * permitted cells are tied to guard objects, so they are restored when the routine's frame is
 * destroyed. That list is static and shared, so one pick should wait at a time.
 */
#include "match/Features/Boosters/BoosterPick.h"

#include "board/Items/Slot.h"
#include "match/ControlAssistant.h"
#include "match/Features/Boosters/IMultipleUseBooster.h"

#include <utility>

BoosterPick::ClickMode::ClickMode(std::function<void(Slot*)> onClick) {
    if (ControlAssistant* control = ControlAssistant::main.Get()) {
        control->ChangeMode(ControlAssistant::ControlMode::Click);
        control->onClick = std::move(onClick);
    }
}

BoosterPick::ClickMode::~ClickMode() {
    // Looked up anew, because the controller found by the constructor may be gone by now.
    if (ControlAssistant* control = ControlAssistant::main.Get()) {
        control->ChangeMode(ControlAssistant::ControlMode::Regular);
        // A handler that does nothing, not an empty std::function, because calling an empty one
        // throws.
        control->onClick = [](Slot*) {};
    }
}

void BoosterPick::ClickMode::SetHandler(std::function<void(Slot*)> onClick) {
    if (ControlAssistant* control = ControlAssistant::main.Get())
        control->onClick = std::move(onClick);
}

namespace {

// Publishes the waiting pick's cells while it lives (also when its routine is stopped).
class AllowedNow {
public:
    AllowedNow(BoosterPick::Cells& slot, const BoosterPick::Cells& cells) : published(slot) { published = cells; }
    AllowedNow(const AllowedNow&) = delete;
    AllowedNow& operator=(const AllowedNow&) = delete;
    ~AllowedNow() { published.clear(); }

private:
    BoosterPick::Cells& published;
};

} // namespace

engine::Routine BoosterPick::WaitForPick(engine::Ref<IMultipleUseBooster> booster, Cells allowed,
                                         std::function<Slot*()> picked) {
    AllowedNow shown(allowedNow, allowed);
    for (;;) {
        const IMultipleUseBooster* owner = booster.Get();
        // Checked before the first wait, so a pick already made ends the routine at once; a later
        // one is noticed at the next check. The cell is asked for each time because a tap can
        // replace it.
        if (!owner || owner->IsCanceled() || Contains(allowed, picked()))
            co_return;
        co_yield engine::Yield(engine::WaitForSeconds(0.1f));
    }
}

engine::Routine BoosterPick::Pick(engine::Ref<IMultipleUseBooster> booster, Cells allowed,
                                  std::function<void(Slot*)> onClick, std::function<Slot*()> picked) {
    Highlight(allowed);
    {
        // The inner scope returns the controller to regular mode before the cells are unlit. The
        // wait gets a copy of the cells, since they are needed again afterwards.
        ClickMode mode(std::move(onClick));
        engine::Routine wait = WaitForPick(booster, allowed, std::move(picked));
        co_yield engine::Yield(std::move(wait));
    }
    Unlight(allowed);
}

bool BoosterPick::Contains(const Cells& cells, const Slot* cell) {
    // Without this test a null cell would equal a reference whose cell is gone, and a pick that
    // was not made would count.
    if (!cell)
        return false;
    for (const engine::Ref<Slot>& ref : cells)
        if (ref.Get() == cell)
            return true;
    return false;
}

void BoosterPick::Highlight(const Cells& cells) {
    for (const engine::Ref<Slot>& ref : cells)
        if (Slot* cell = ref.Get())
            cell->Highlight();
}

void BoosterPick::Unlight(const Cells& cells) {
    for (const engine::Ref<Slot>& ref : cells)
        if (Slot* cell = ref.Get())
            cell->Unlight();
}

BoosterPick::Cells BoosterPick::ActiveCells(const std::function<bool(Slot&)>& condition) {
    Cells cells;
    for (const auto& [position, ref] : Slot::allActive)
        if (Slot* cell = ref.Get(); cell && condition(*cell))
            cells.emplace_back(*cell);
    return cells;
}
