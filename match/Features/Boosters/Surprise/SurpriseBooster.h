#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "match/Features/Boosters/ISingleUseBooster.h"

#include <string>
#include <vector>

/// A booster chosen at random among `boostersInside` (those the session may offer) and run as
/// its own; the item spent is the surprise's. With no valid choice it ends at once unspent.
class SurpriseBooster : public ISingleUseBooster {
    ENGINE_OBJECT(SurpriseBooster, ISingleUseBooster)

public:
    SurpriseBooster() = default;

    std::vector<engine::Ref<ISingleUseBooster>> boostersInside; // template data
    engine::Ref<ISingleUseBooster> logic; // the inner booster of this use, under this object; null before

    /// The base initialisation; then, once per object, the inner booster: a copy of a random valid
    /// template of `boostersInside`, under this object with its transform reset.
    void Initialize() override;
    /// Kills the inner booster first.
    void OnKill() override;
    /// The inner booster's logic; ends at once without one.
    engine::Routine Logic() override;
    /// The inner booster's message; the surprise's own without one.
    std::string FirstMessage() const override;
    /// Spent only when an inner booster ran.
    bool ConsumesItem() const override;

    static constexpr const char* kNoChoice = "SurpriseBooster: no booster inside suits this level; nothing happens";

private:
    bool chosen = false;
};
