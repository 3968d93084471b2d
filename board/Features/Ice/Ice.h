#pragma once

#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"

#include "board/Items/IBlock.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/INeedToBeSetup.h"
#include "board/Items/SharedMesh.h"
#include "core/Assistants/GameCore/int2.h"

#include <vector>

class SlotRenderer;

/// A block of ice over a chip: it holds the chip in place, breaks when a match destroys a chip
/// in its cell or in one of the four straight neighbours, and grows over a neighbouring chip
/// after every move in which no ice broke (`IceReaction`). All the ice of a board is drawn by
/// one shared mesh instead of a sprite per cell.
class Ice : public IBlock, public IDestroyable, public INeedToBeSetup {
    ENGINE_OBJECT(Ice, IBlock)

public:
    Ice() = default;

    engine::Ref<SlotRenderer> slotRenderer; // the template of the mesh that draws all ice (template data)

    static SharedMesh renderer; // the board's one ice mesh
    static bool crushed;        // an ice block was destroyed since the last growth; read and cleared by the reaction

    bool CanItContainChip() const override { return true; }
    /// Sets `crushed`, takes itself out of the mesh, then plays "Destroying".
    engine::Routine Destroying() override;
    int destroyReward() const override { return 1; }

    /// Registration; from now on it watches contents about to be destroyed.
    void Initialize() override;
    void OnKill() override;

    /// Hits its own cell (without context) when `content` is a chip, not a stone, in its cell or
    /// a straight neighbour that a match is destroying.
    void OnChipDestroyed(ISlotContent& content);

    /// Makes the shared mesh when the board has none yet.
    void OnSetupByContentInfo(Slot& slot, SlotContent& info) override;
    /// Ice added during play joins the mesh once its clips have stopped.
    void OnSetup(Slot& slot) override;
    /// When no mesh lives: makes one from `slotRenderer` under the board's folder, drawing the
    /// level's cells whose entries name this piece's template.
    void EmitRenderer();
    /// `EmitRenderer`, then draws the cells of every live ice that is not being destroyed.
    void Rebuild();

    /// The cells holding a live ice that is not being destroyed, in the board's cell order.
    static std::vector<Tavrik::GameCore::int2> LiveCells();
    /// Forgets the flag a previous board left (called when a board is built).
    static void ResetClassFlags() { crushed = false; }

    void Serialize(pugi::xml_node& element) const override;
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;

private:
    engine::Routine RebuildWhenStill();
    engine::EventToken listener = engine::kNoEventToken;
};
