#pragma once

#include "engine/runtime/Ref.h"

#include "board/Items/IBlock.h"
#include "board/Items/INeedToBeSetup.h"
#include "board/Items/SharedMesh.h"

class SlotRenderer;

/// A permanent obstacle: a block without a chip that is neither layered nor destroyable, so
/// every hit on it scores 0 and it stays for the whole level. All blockers of a board are drawn
/// by one shared mesh.
class UndeadBlocker : public IBlock, public INeedToBeSetup {
    ENGINE_OBJECT(UndeadBlocker, IBlock)

public:
    UndeadBlocker() = default;

    engine::Ref<SlotRenderer> slotRenderer; // the template of the mesh that draws all blockers (template data)

    static SharedMesh renderer; // the board's one blocker mesh

    bool CanItContainChip() const override { return false; }
    /// Makes the shared mesh when the board has none yet, drawing the level's cells whose
    /// entries name this piece's template; the mesh sits at the folder's origin.
    void OnSetupByContentInfo(Slot& slot, SlotContent& info) override;
    void OnSetup(Slot& /*slot*/) override {}

    void Serialize(pugi::xml_node& element) const override;
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;
};
