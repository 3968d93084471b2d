#pragma once

#include "engine/runtime/Ref.h"

#include "match/Features/Boosters/IMultipleUseBooster.h"

#include <string>
#include <vector>

class Slot;

/// Reshuffles the board once the player confirms with a tap on any cell; the chips travel to
/// their new cells while the rule reports `Gravity`.
class TornadoBooster : public IMultipleUseBooster {
    ENGINE_OBJECT(TornadoBooster, IMultipleUseBooster)

public:
    static constexpr const char* mixingLocalizationKey = "booster/item/{0}/mixing";

    TornadoBooster() = default;

    engine::Ref<Slot> slot; // the confirming tap

    /// Clears `slot` and `canceled`.
    void Initialize() override;
    engine::Routine Logic() override;
    void OnClick(Slot* value);
    /// The base keys and the mixing message's key.
    std::vector<std::string> RequriedLocalizationKeys() const override;
    std::string MixingLocalizedKey() const { return KeyFor(mixingLocalizationKey); }

private:
    static engine::Routine Work(engine::Ref<TornadoBooster> self);
};
