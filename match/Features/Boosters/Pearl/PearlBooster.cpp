/*
 * Creates a provider with the pearl as its sole template, waits for the first delivery, and then
 * hands the provider to the current session. Without a pearl template it logs and ends.
 */
#include "match/Features/Boosters/Pearl/PearlBooster.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"

#include "board/Items/Chips/Pearl.h"
#include "core/Assistants/GameCore/Content.h"
#include "match/Features/Boosters/BoosterPanel.h"
#include "match/Features/Boosters/Pearl/ChipsProvider.h"
#include "match/SessionInfo.h"

#include <memory>
#include <vector>

ENGINE_REGISTER(PearlBooster) {}

bool PearlBooster::IsCompatibleWith(const BoardSession& session) const {
    return BoosterPanel::IsTapOrChainRule(session);
}

engine::Routine PearlBooster::Logic() { return Work(); }

engine::Routine PearlBooster::Work() {
    Pearl* pearl = Content::GetTemplate<Pearl>();
    if (!pearl) {
        engine::Log::Error("PearlBooster: there is no pearl template; no pearls are added");
        co_return;
    }
    // Period 5 to 5 fixes the countdown at 5. The range 2 to 3 serves only negative counts, and
    // neither the first delivery nor the periodic one asks for those.
    auto provider = std::make_shared<ChipsProvider>(Tavrik::GameCore::IntRange(5, 5), Tavrik::GameCore::IntRange(2, 3),
                                                    std::vector<engine::Ref<IChip>>{engine::Ref<IChip>(*pearl)});
    engine::Routine first = provider->AddChips(kFirstDelivery);
    co_yield engine::Yield(std::move(first));
    // Added only after the first delivery, so no countdown runs during it. Until then this
    // routine's `shared_ptr` is what keeps the provider alive.
    if (SessionInfo* session = SessionInfo::current.get())
        session->AddReaction(provider);
}
