/*
 * Carries one use of a booster from the stock check to the spent item. `Run` hands over to a
 * static routine that makes a live copy of the template, shows the overlay, runs the booster's
 * logic, settles the item and hides the overlay. `currentLogic` and `boosterMode` are the state
 * shared with `Cancel`, `CurrentState` and the booster itself, and a guard object clears them
 * however the run ends. Objects are held by reference across waits because the scene may change in
 * between.
 */
#include "match/Features/Boosters/BoosterAssistant.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "board/Items/FieldAssistant.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/ItemCountersHook.h"
#include "core/UI/UIAssistant.h"
#include "match/ControlAssistant.h"
#include "match/Features/Boosters/BoosterUI.h"
#include "match/Features/Boosters/IBooster.h"
#include "match/Features/Boosters/IMultipleUseBooster.h"
#include "match/SessionInfo.h"
#include "profile/Profile/CurrentUser.h"
#include "profile/Profile/UserUtils.h"
#include "services/Features/Analytics/NimboAnalytics.h"

#include <exception>
#include <memory>

ENGINE_REGISTER(BoosterAssistant) {}

namespace {

void WriteProfile(const CurrentUser& user) {
    // A failed write is logged and swallowed here, so the run still refreshes the counters and
    // hides the overlay.
    try {
        UserUtils::WriteProfileOnDevice(user);
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("BoosterAssistant: the profile could not be written: ") + error.what());
    }
}

// Clears the run's state when the run ends or is stopped (the board removed under it), so a
// later session does not see a booster mode or a running booster left behind.
class RunState {
public:
    explicit RunState(engine::Ref<BoosterAssistant> owner) : assistant(std::move(owner)) {}
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;
    // Runs on a normal end and also when the suspended routine is destroyed, since the guard lives
    // in its frame.
    ~RunState() {
        if (BoosterAssistant* a = assistant.Get()) {
            a->boosterMode.reset();
            a->currentLogic = nullptr;
        }
    }

private:
    engine::Ref<BoosterAssistant> assistant;
};

} // namespace

engine::Routine BoosterAssistant::Run(engine::Ref<IBooster> boosterTemplate) {
    return RunRoutine(engine::Ref<BoosterAssistant>(this), std::move(boosterTemplate));
}

engine::Routine BoosterAssistant::RunRoutine(engine::Ref<BoosterAssistant> self,
                                             engine::Ref<IBooster> boosterTemplate) {
    const IBooster* chosen = boosterTemplate.Get();
    if (!chosen)
        co_return;
    // Item and analytics name are copied before the first wait, so settling the run later does not
    // need the template.
    const ItemID item = chosen->itemID;
    const std::shared_ptr<CurrentUser>& owner = CurrentUser::main();
    // A missing user is handled like an empty stock: the store page is asked for and nothing is
    // created.
    if (!owner || owner->Item(item) <= 0) {
        if (UIAssistant* pages = UIAssistant::main.Get())
            pages->ShowPage(kStorePage);
        co_return;
    }
    const std::string analyticsItem = chosen->AnalyticsItem();
    NimboAnalytics::Event("Booster Started", analyticsItem);
    IBooster* logic = Content::Emit<IBooster>(chosen);
    if (!logic)
        co_return;
    engine::Ref<IBooster> live(logic);
    if (FieldAssistant* field = FieldAssistant::main.Get())
        if (engine::Transform* folder = field->sceneFolder.Get())
            logic->transform().SetParent(folder, false);
    logic->transform().ResetLocal();
    logic->Initialize();
    // Set up before `currentLogic` is filled, so there is no wait at which the run's state could
    // be left uncleared.
    RunState state(self);
    if (BoosterAssistant* assistant = self.Get())
        assistant->currentLogic = live;

    if (BoosterUI* overlay = BoosterUI::main.Get()) {
        engine::Routine show = overlay->Show();
        co_yield engine::Yield(std::move(show));
    }
    // The copy may have been destroyed while the overlay was opening; its logic is then skipped.
    if (IBooster* running = live.Get()) {
        engine::Routine work = running->Logic();
        co_yield engine::Yield(std::move(work));
    }

    // The mode ends with the logic, before the overlay hides, while `currentLogic` stays set until
    // the guard goes.
    if (BoosterAssistant* assistant = self.Get())
        assistant->boosterMode.reset();
    const IBooster* ran = live.Get();
    // A booster whose object is gone can no longer be asked, so the run counts as used and the
    // item is spent.
    if (!ran || ran->ConsumesItem()) {
        NimboAnalytics::Event("Booster Used", analyticsItem);
        // Read again: the profile may have been replaced while the booster ran.
        if (const std::shared_ptr<CurrentUser>& user = CurrentUser::main()) {
            (*user)[item] -= 1;
            WriteProfile(*user);
        }
        ItemCountersHook::RefreshAll();
    }

    if (BoosterUI* overlay = BoosterUI::main.Get()) {
        engine::Routine hide = overlay->Hide();
        co_yield engine::Yield(std::move(hide));
    }
}

void BoosterAssistant::Cancel(bool HideUI) {
    // Only a pick booster reacts; a single-use one runs on, and an idle assistant gives a null
    // cast.
    if (auto* pick = dynamic_cast<IMultipleUseBooster*>(currentLogic.Get()))
        pick->Cancel();
    if (!HideUI)
        return;
    // An overlay that is already inactive is left alone, so no second hide is started on it.
    if (BoosterUI* overlay = BoosterUI::main.Get(); overlay && overlay->gameObject().activeInHierarchy())
        overlay->StartHide();
}

std::vector<std::string> BoosterAssistant::RequriedLocalizationKeys() {
    std::vector<std::string> keys;
    for (const IBooster* booster : Content::GetTemplateList<IBooster>()) {
        const std::vector<std::string> own = booster->RequriedLocalizationKeys();
        // Keys are appended as they come, so a key shared by two boosters appears twice.
        keys.insert(keys.end(), own.begin(), own.end());
    }
    return keys;
}

BoosterAssistant::State BoosterAssistant::CurrentState() {
    const BoosterAssistant* assistant = main.Get();
    // A running booster is tested first and so wins over one still stored in the session. For
    // example, with `currentLogic` set and the control in `Click` mode the answer is `Picking`,
    // whatever `mBooster` holds.
    if (assistant && assistant->currentLogic) {
        const ControlAssistant* control = ControlAssistant::main.Get();
        const bool picking = control && control->GetMode() == ControlAssistant::ControlMode::Click;
        return picking ? State::Picking : State::Running;
    }
    if (SessionInfo::current && SessionInfo::current->mBooster)
        return State::Chosen;
    return State::None;
}

std::string_view BoosterAssistant::StateName(State state) {
    switch (state) {
    case State::Chosen:
        return "chosen";
    case State::Picking:
        return "picking";
    case State::Running:
        return "running";
    // `None` leaves the switch for the shared return, which also serves a value outside the enum.
    case State::None:
        break;
    }
    return "none";
}
