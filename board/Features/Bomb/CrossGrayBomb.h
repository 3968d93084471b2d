#pragma once

#include "engine/runtime/Routine.h"

#include "board/Items/IBomb.h"
#include "board/Items/IChip.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/ILevelRuleExclusive.h"
#include "core/Assistants/GameCore/Side.h"

#include <vector>

/// The colourless line bomb of the tap rule. It sweeps like `CrossBomb`, but only once its
/// "Destroying" clip clears `animating` (the clip's events set and clear it; a clip that stops
/// without clearing it no longer holds the sweep), and it waits for that clip to end after the
/// sweep.
class CrossGrayBomb : public IChip, public IBomb, public IDestroyable, public ILevelRuleExclusive {
    ENGINE_OBJECT(CrossGrayBomb, IChip)

public:
    using Side = Tavrik::GameCore::Side;

    CrossGrayBomb() = default;

    // --- Settings (template data) ---
    int offset = 0;
    bool top = false;
    bool topRight = false;
    bool right = false;
    bool bottomRight = false;
    bool bottom = false;
    bool bottomLeft = false;
    bool left = false;
    bool topLeft = false;
    bool animating = false; // set and cleared by clip events (`SetAnimating`)

    /// The set directions, in the order Top, TopRight, Right, BottomRight, Bottom, BottomLeft,
    /// Left, TopLeft.
    std::vector<Side> Sides() const;
    /// Clip event: `animating` becomes `value != 0`.
    void SetAnimating(int value) { animating = value != 0; }

    /// Waits one frame.
    engine::Routine PreDestroying() override;
    engine::Routine Destroying() override;
    int destroyReward() const override { return 3; }
    void Explode() override;
    void OnCreateDestroyingEffect(IEffect& effect) override;
    /// Only under the tap rule.
    bool IsCompatibleWith(const BoardSession& session) const override;

    /// Writes and reads nothing: the bomb has no colour.
    void Serialize(pugi::xml_node& element) const override;
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;
};
