#pragma once

#include "engine/runtime/Ref.h"

#include "board/Items/INeedToBeSetup.h"
#include "board/Items/ISlotModifier.h"

#include <string>
#include <vector>

class IEffect;
class SlotRenderer;

/// A permanent cell modifier that drowns the chip standing in its cell after every move
/// (`WaterReaction`). It cannot be hit away. All water of a board is drawn by one shared mesh,
/// made by the first water set up and remade by the next board.
class Water : public ISlotModifier, public INeedToBeSetup {
    ENGINE_OBJECT(Water, ISlotModifier)

public:
    Water() = default;

    // --- Settings (template data) ---
    engine::Ref<SlotRenderer> slotRenderer; // the mesh template ("WaterMesh")
    engine::Ref<IEffect> waveEffect;        // played on the cell when it drowns its chip; may be null

    /// The board's one water mesh. Weak: it reads null once the board that made it is removed.
    static engine::Ref<SlotRenderer> renderer;
    /// The shared mesh while it belongs to a live board; null when it is gone or being killed.
    static SlotRenderer* LiveRenderer();

    /// Makes the shared mesh when there is none, over every level cell holding this template.
    void OnSetupByContentInfo(Slot& slot, SlotContent& info) override;
    /// A water added during play: its cell joins the shared mesh (made when missing).
    void OnSetup(Slot& slot) override;

    /// Only "Drop".
    std::vector<std::string> GetAnimationNames() const override;
    std::vector<std::string> GetSoundNames() const override;

    /// Water keeps no state of its own.
    void Serialize(pugi::xml_node& /*element*/) const override {}
    void Deserialize(const pugi::xml_node& /*element*/, SlotContent& /*entry*/) override {}

    static constexpr const char* kDropClip = "Drop";

private:
    /// The shared mesh, made from `slotRenderer` under the board folder when missing; null
    /// without a template.
    SlotRenderer* EnsureRenderer();
};
