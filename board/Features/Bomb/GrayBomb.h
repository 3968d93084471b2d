#pragma once

#include "engine/runtime/Routine.h"

#include "board/Items/IBomb.h"
#include "board/Items/IChip.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/ILevelRuleExclusive.h"

/// The colourless area bomb of the tap rule: it hits the eight cells around it (found by
/// position), never its own cell, 0.1 s after its blast begins.
class GrayBomb : public IChip, public IBomb, public IDestroyable, public ILevelRuleExclusive {
    ENGINE_OBJECT(GrayBomb, IChip)

public:
    static constexpr const char* kPreDestroyingLine = "PreDestroying";
    static constexpr float kBlastDelay = 0.1f;

    GrayBomb() = default;

    /// Plays "Destroying" and waits until it has finished, logging `kPreDestroyingLine` on
    /// every frame it waits.
    engine::Routine PreDestroying() override;
    engine::Routine Destroying() override;
    int destroyReward() const override { return 3; }
    void Explode() override;
    /// Only under the tap rule.
    bool IsCompatibleWith(const BoardSession& session) const override;

    void Serialize(pugi::xml_node& element) const override;
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;
};
