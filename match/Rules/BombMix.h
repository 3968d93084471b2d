#pragma once

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/TypeInfo.h"

#include "core/Assistants/GameCore/Pair.h"

#include <string>
#include <string_view>
#include <vector>

class IChip;

/// One entry of a rule's table of bomb pairs: two chips made from `firstBomb` and `secondBomb`
/// (in either order) are not matched but combined by a copy of `mix`. Entries compare by the
/// unordered pair of the two chip templates' names.
struct BombMix {
    ENGINE_STRUCT(BombMix)
    engine::Ref<engine::GameObject> firstBomb;  // chip template
    engine::Ref<engine::GameObject> secondBomb; // chip template
    engine::Ref<engine::GameObject> mix;        // `IChipMix` template

    /// The names of the two chip templates ("" for a missing one).
    Tavrik::GameCore::Pair<std::string> pair() const;
    /// Both chip templates exist and are chips, and the mix template exists and is a mix.
    bool IsComplete() const;

    /// The first complete entry whose pair is the two chips' templates; null when the chips form
    /// no pair (a chip made from no template forms none).
    static const BombMix* Find(const std::vector<BombMix>& mixes, const IChip& a, const IChip& b);
    /// Logs one warning per incomplete entry, naming `owner` and the entry's place; such an entry
    /// is no pair. Run once when a session starts.
    static void CheckTemplates(const std::vector<BombMix>& mixes, std::string_view owner);

    friend bool operator==(const BombMix& x, const BombMix& y) { return x.pair() == y.pair(); }
};
