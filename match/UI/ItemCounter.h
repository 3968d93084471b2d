#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"

#include "profile/Profile/ItemID.h"

#include <string>

namespace engine {
class Text;
} // namespace engine

/// A label that shows one inventory count of the loaded profile. Every counter, label and mask
/// of the match-three screens re-reads its value on `RefreshAll`, which the profile, the store
/// and the boosters call after an inventory change.
class ItemCounter : public engine::Behaviour {
    ENGINE_OBJECT(ItemCounter, engine::Behaviour)

public:
    ItemCounter() = default;

    engine::Ref<engine::Text> label; // the Text on the same object when unset
    ItemID itemID = ItemID::coin;

    /// The shared refresh (the core kit's item counters hook). Listeners added with an owner
    /// are skipped once the owner is destroyed.
    static engine::Event<>& refresh();
    /// Calls every registered refresh.
    static void RefreshAll();

    /// Takes the label and adds `Refresh` to `refresh`, bound to this counter.
    void Awake() override;
    void OnEnable() override;

    /// Shows the count while the label exists.
    void Refresh();
    /// The count of `id` in the loaded profile as a decimal integer; "0" without a profile.
    static std::string CountText(ItemID id);
};
