#pragma once

#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"

#include "board/Items/IBlock.h"
#include "board/Items/IColored.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/ILayered.h"
#include "board/Items/INeedToBeSetup.h"

#include <string>
#include <vector>

namespace engine {
class TextMesh;
} // namespace engine

/// The chain rule's lock: a coloured block that keeps the chip under it in place (its cell's
/// gravity is off) and opens only when a chain drawn through it holds enough plain chips. While
/// the chain passes through it, its counter shows how many more plain chips it needs; the
/// released chain's plain chips each become one hit.
class LockBlock : public IBlock, public ILayered, public IColored, public IDestroyable, public INeedToBeSetup {
    ENGINE_OBJECT(LockBlock, IBlock)

public:
    LockBlock() = default;

    engine::Ref<engine::TextMesh> counter; // shows the plain chips still needed (template data)
    int stack = 0;                         // plain chips of the chain at its last change
    bool pressed = false;                  // the chain passes through its cell
    int _layer = 1;                        // plain chips needed to open it
    ItemColor _color = ItemColor::Red;     // its colour, which is its cell's while it is there
    int damage = 0;                        // hits the next hit applies; 0 is one ordinary hit

    bool CanItContainChip() const override { return true; }

    // --- ILayered ---
    int GetLayerCount() const override { return kMaxLayer; }
    int layer() const override { return _layer; }
    void SetLayer(int value) override { _layer = value; }
    /// One score point, lets go of the chain, plays "LayerDown" and shows the layer.
    void OnChangeLayer(int newLayer) override;
    int destroyLayerReward() const override { return 1; }

    // --- IColored ---
    ItemColor color() const override { return _color; }
    void SetColor(ItemColor value) override { _color = value; }

    // --- IDestroyable ---
    /// Hides the counter, frees the cell (its gravity comes back), plays "Destroying".
    engine::Routine Destroying() override;
    int destroyReward() const override { return 1; }

    /// Reads "layer" and "color" (a colour the session does not use is replaced by one it
    /// does, both logged), shows the layer and switches the cell's gravity off.
    void OnSetupByContentInfo(Slot& slot, SlotContent& info) override;
    void OnSetup(Slot& /*slot*/) override {}

    /// The chain reached its cell: it follows the chain's changes and its release.
    void OnPress() override;
    /// The chain left it: back to showing its layer.
    void OnUnpress() override;
    /// Counts the chain's plain chips and shows what is still needed; only while pressed under
    /// the chain rule.
    void OnStackCountChanged();
    /// Keeps the released chain's plain chips as `damage` while pressed, else 0.
    void OnReleaseStack(const std::vector<engine::Ref<Slot>>& released);
    /// With `damage`, that many base hits (their scores summed); else one base hit.
    int Hit(const HitContext* hitContext) override;
    void OnKill() override;
    /// The base names, then "StackChanged".
    std::vector<std::string> GetSoundNames() const override;
    /// Shows `value` on the counter.
    void counter_value(int value);

    /// Attributes "color" (its number) then "layer".
    void Serialize(pugi::xml_node& element) const override;
    /// Reads them back into the entry's "color" and "layer".
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;

    static constexpr int kMaxLayer = 99;

private:
    /// Plain chips among `cells`: cells whose current piece is exactly a plain chip.
    static int PlainChips(const std::vector<engine::Ref<Slot>>& cells);
    void ShowCounter(bool shown);
    void StopListening();

    engine::EventToken countListener = engine::kNoEventToken;
    engine::EventToken releaseListener = engine::kNoEventToken;
};
