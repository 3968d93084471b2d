#pragma once

#include "engine/runtime/Event.h"
#include "engine/runtime/Routine.h"

#include "board/DLC/Sandwich/SandwichLayers.h"
#include "board/Items/IBlock.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/ILayered.h"
#include "board/Items/INeedToBeSetup.h"

/// A block of stacked layers that stays in its cell: it loses a layer whenever a chip next to
/// it (not diagonally) is destroyed by a match, and takes hits of its cell like any block.
class Sandwich : public IBlock, public ILayered, public IDestroyable, public INeedToBeSetup {
    ENGINE_OBJECT(Sandwich, IBlock)

public:
    Sandwich() = default;

    // --- Settings (template data) ---
    SandwichLayers::Objects layerObjects; // one child per layer, index 0 at the bottom

    // --- State ---
    int _layer = 0; // the layers left

    bool CanItContainChip() const override { return false; }
    int GetLayerCount() const override { return static_cast<int>(layerObjects.size()); }
    int layer() const override { return _layer; }
    void SetLayer(int value) override { _layer = value; }
    void OnChangeLayer(int newLayer) override;
    int destroyLayerReward() const override { return 1; }
    int destroyReward() const override { return 3; }

    /// Registration; from now on it watches contents about to be destroyed.
    void Initialize() override;
    void OnKill() override;
    /// Every remaining layer plays its effect and goes; ends at once.
    engine::Routine Destroying() override;

    /// Hits and scores its cell (no context) when a match destroys a chip next to it.
    void OnContentDestroyed(ISlotContent& content);

    /// `layer` from "layer"; the layer objects above it are destroyed.
    void OnSetupByContentInfo(Slot& slot, SlotContent& info) override;
    void OnSetup(Slot& /*slot*/) override {}

    /// The attribute "layer".
    void Serialize(pugi::xml_node& element) const override;
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;

private:
    engine::EventToken listener = engine::kNoEventToken;
};
