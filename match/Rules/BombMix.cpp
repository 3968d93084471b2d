/*
 * Finds the table entry that two chips combine into by comparing the names of the templates they
 * were made from. The lookup and the start-of-session check share one completeness test, so the
 * entries that get a warning are exactly those the lookup passes over. Nothing is cached: names
 * are read from the templates on every comparison.
 */
#include "match/Rules/BombMix.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"

#include "board/Items/IChip.h"
#include "board/Items/Mixes/IChipMix.h"

ENGINE_STRUCT_REGISTER(BombMix) {
    type.Field("firstBomb", &BombMix::firstBomb).Field("secondBomb", &BombMix::secondBomb).Field("mix", &BombMix::mix);
}

namespace {

std::string NameOf(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* found = object.Get();
    return found ? found->GetName() : std::string();
}

bool HasChip(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* found = object.Get();
    return found && found->GetComponent<IChip>();
}

} // namespace

Tavrik::GameCore::Pair<std::string> BombMix::pair() const { return {NameOf(firstBomb), NameOf(secondBomb)}; }

bool BombMix::IsComplete() const {
    const engine::GameObject* made = mix.Get();
    return HasChip(firstBomb) && HasChip(secondBomb) && made && made->GetComponent<IChipMix>();
}

const BombMix* BombMix::Find(const std::vector<BombMix>& mixes, const IChip& a, const IChip& b) {
    const engine::GameObject* templateA = a.original();
    const engine::GameObject* templateB = b.original();
    // Without this a chip of no template would have to be compared under a made-up name.
    if (!templateA || !templateB)
        return nullptr;
    const Tavrik::GameCore::Pair<std::string> chips{templateA->GetName(), templateB->GetName()};
    // Completeness is tested first because a missing template reads as an empty name, which must
    // not take part in a match. With two complete entries for the same pair, the earlier one wins.
    for (const BombMix& entry : mixes)
        if (entry.IsComplete() && entry.pair() == chips)
            return &entry;
    return nullptr;
}

void BombMix::CheckTemplates(const std::vector<BombMix>& mixes, std::string_view owner) {
    for (std::size_t index = 0; index < mixes.size(); ++index) {
        const BombMix& entry = mixes[index];
        if (entry.IsComplete())
            continue;
        const Tavrik::GameCore::Pair<std::string> names = entry.pair();
        engine::Log::Warning(std::string(owner) + ": bombMixes[" + std::to_string(index) + "] (" +
                             (names.a.empty() ? "?" : names.a) + " + " + (names.b.empty() ? "?" : names.b) +
                             "): a template is missing or of the wrong kind; the pair is not mixed");
    }
}
