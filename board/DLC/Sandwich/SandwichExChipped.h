#pragma once

#include "engine/runtime/Event.h"
#include "engine/runtime/Routine.h"

#include "board/DLC/Sandwich/SandwichLayers.h"
#include "board/Items/IChip.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/ILayered.h"
#include "board/Items/INeedToBeSetup.h"

/// The chip form of the sandwich: the cell's chip, hit with the cell's other contents, falling
/// like any chip, and losing a layer whenever a match destroys a chip next to it.
class SandwichExChipped : public IChip, public ILayered, public IDestroyable, public INeedToBeSetup {
    ENGINE_OBJECT(SandwichExChipped, IChip)

public:
    static constexpr const char* kLogLine = "OnContentDestroyed";

    SandwichExChipped() = default;

    // --- Settings (template data) ---
    SandwichLayers::Objects layerObjects; // one child per layer, index 0 at the bottom

    // --- State ---
    int _layer = 0; // the layers left

    int GetLayerCount() const override { return static_cast<int>(layerObjects.size()); }
    int layer() const override { return _layer; }
    void SetLayer(int value) override { _layer = value; }
    void OnChangeLayer(int newLayer) override;
    int destroyLayerReward() const override { return 1; }
    int destroyReward() const override { return 3; }

    /// The chip's registration (its motion starts), then it watches contents about to be destroyed.
    void Initialize() override;
    void OnKill() override;
    /// Every remaining layer plays its effect and goes; ends at once.
    engine::Routine Destroying() override;

    /// Logs kLogLine, then hits and scores its cell when a match destroys a chip next to it.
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
