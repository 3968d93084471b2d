#include "board/Items/Mixes/IMixableChipMix.h"

#include "engine/data/FieldCodec.h"

#include "board/Items/IChip.h"
#include "board/Items/Mixes/IMixable.h"

#include <stdexcept>
#include <utility>

ENGINE_REGISTER(IMixableChipMix) {}

void IMixableChipMix::Prepare(IChip& firstChip, IChip& secondChip) {
    auto* first = dynamic_cast<IMixable*>(&firstChip);
    auto* second = dynamic_cast<IMixable*>(&secondChip);
    if (!first && !second)
        throw std::runtime_error(kNoMixable);
    const bool firstLeads = first && (!second || first->GetMixingLogicPriority() > second->GetMixingLogicPriority());
    leader = engine::Ref<IChip>(firstLeads ? &firstChip : &secondChip);
    logic = firstLeads ? first->Mixing(&secondChip) : second->Mixing(&firstChip);
}

engine::Routine IMixableChipMix::Destroying() {
    // Taken out of the field: the mix may be killed (and its routine frame freed) before the end.
    engine::Routine work = std::move(logic);
    if (work.IsEmpty())
        co_return;
    // Advanced by hand, one step per yield passed on, and only while its chip lives: the routine's
    // body may use the chip.
    while (leader.IsValid() && work.MoveNext()) {
        engine::Yield step = std::move(work.Current());
        co_yield step;
    }
}
