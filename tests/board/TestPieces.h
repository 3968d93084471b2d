/*
 * Minimal concrete pieces that let board code run without real game content. Their overrides
 * return fixed values or public fields a test can set and read, and the destroy steps report
 * through Note into the shared journal. Saving and loading do nothing, so a piece's state comes
 * from its initial values or from the test.
 */
#pragma once

#include "engine/runtime/Routine.h"

#include "board/Items/IBlock.h"
#include "board/Items/IChip.h"
#include "board/Items/IColored.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/ILayered.h"
#include "board/Items/ISlotModifier.h"

#include <string>
#include <vector>

// Pieces for the board tests. Each notes what happens to it in `Journal()` as
// "<object name>:<what>@<frame>", so tests can check orders and timing.

void Note(const ISlotContent& content, const std::string& what);

// A coloured, destroyable chip.
class TestChip : public IChip, public IColored, public IDestroyable {
    ENGINE_OBJECT(TestChip, IChip)

public:
    ItemColor paint = ItemColor::Red;
    int lands = 0;

    ItemColor color() const override { return paint; }
    void SetColor(ItemColor value) override { paint = value; }
    engine::Routine Destroying() override;
    // The rewards differ by kind: 10 here, 20 for the block, 2 for a block's layer and 5 for the
    // modifier, so a score can show which kind paid.
    int destroyReward() const override { return 10; }
    void OnLand() override;
    void OnStartDestroying() override { Note(*this, "OnStartDestroying"); }
    void OnEndDestroying() override { Note(*this, "OnEndDestroying"); }
    void Serialize(pugi::xml_node&) const override {}
    void Deserialize(const pugi::xml_node&, SlotContent&) override {}
};

// A chip that is neither layered nor destroyable.
class TestStatue : public IChip {
    ENGINE_OBJECT(TestStatue, IChip)

public:
    void Serialize(pugi::xml_node&) const override {}
    void Deserialize(const pugi::xml_node&, SlotContent&) override {}
};

// A layered, destroyable block.
class TestBlock : public IBlock, public ILayered, public IDestroyable {
    ENGINE_OBJECT(TestBlock, IBlock)

public:
    int layers = 3;
    std::vector<int> changes; // the layers OnChangeLayer was told

    bool CanItContainChip() const override { return false; }
    // Stays 3 whatever `layers` holds: after SetLayer(1) this still returns 3 while layer()
    // returns 1.
    int GetLayerCount() const override { return 3; }
    int layer() const override { return layers; }
    void SetLayer(int value) override { layers = value; }
    // Records the value without touching `layers`, and SetLayer adds nothing here, so a test can
    // check the setting and the notification apart.
    void OnChangeLayer(int newLayer) override { changes.push_back(newLayer); }
    int destroyLayerReward() const override { return 2; }
    engine::Routine Destroying() override;
    int destroyReward() const override { return 20; }
    void Serialize(pugi::xml_node&) const override {}
    void Deserialize(const pugi::xml_node&, SlotContent&) override {}
};

// A destroyable modifier.
class TestModifier : public ISlotModifier, public IDestroyable {
    ENGINE_OBJECT(TestModifier, ISlotModifier)

public:
    engine::Routine Destroying() override;
    int destroyReward() const override { return 5; }
    void Serialize(pugi::xml_node&) const override {}
    void Deserialize(const pugi::xml_node&, SlotContent&) override {}
};
