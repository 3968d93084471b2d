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
    logic = firstLeads ? first->Mixing(&secondChip) : second->Mixing(&firstChip);
}

engine::Routine IMixableChipMix::Destroying() {
    // Taken out of the field: the mix may be killed (and its routine frame freed) before the end.
    engine::Routine work = std::move(logic);
    if (!work.IsEmpty())
        co_yield engine::Yield(std::move(work));
}
