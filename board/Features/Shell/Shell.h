#pragma once

#include "engine/runtime/Event.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/Transform.h"

#include "board/BlockDataBigObject.h"
#include "board/BoardSession.h"
#include "board/Items/IBigBlock.h"
#include "board/Items/INeedToBeSetup.h"
#include "core/Assistants/GameCore/int2.h"

#include <memory>
#include <string>
#include <vector>

class IChip;
class NodeEffect;

/// A block over several cells holding items of one or two kinds. Matches beside it and hits
/// on it take the items out one at a time: a direct-collectible shell counts each one for its
/// collection goal, the others drop it onto the board as a new chip. Emptied, it flies to its
/// goal counter and leaves the board; a shell whose items no goal wants stays.
class Shell : public IBigBlock, public INeedToBeSetup {
    ENGINE_OBJECT(Shell, IBigBlock)

public:
    /// Icon copies a two-kind shell makes at most, whatever its amount.
    static constexpr int kMaxIcons = 64;
    static constexpr float kRemovalDelay = 0.5f; // seconds of game time
    static constexpr const char* kIconChild = "Icon";
    static constexpr const char* kHeadChild = "Head";

    Shell() = default;

    // --- Settings (template data) ---
    engine::Ref<NodeEffect> nodeEffect;                     // carries a dropped item; may be null
    engine::Ref<engine::Transform> emitter;                 // where that flight starts; may be null
    engine::Ref<IChip> reference;                           // the first item kind
    engine::Ref<IChip> reference2;                          // the second item kind; null for one kind
    Tavrik::GameCore::int2 size{2, 2};                      // cells covered from the anchor
    bool IsDirectCollectible = false;                       // items count for the goal instead of dropping
    std::vector<engine::Ref<engine::GameObject>> ItemIcons; // one per item shown

    // --- State ---
    /// The shell's own copy of its level data; never null.
    std::shared_ptr<BlockDataBigObject> Blockdata = std::make_shared<BlockDataBigObject>();
    std::vector<engine::Ref<Slot>> hitterSlots; // cells whose matched chips hit the shell
    bool isDestroying = false;                  // the removal routine has started

    bool CanItContainChip() const override { return false; }
    /// x from 0 to size.x - 1, for each x y from 0 to size.y - 1.
    std::vector<Tavrik::GameCore::int2> Shape() const override;

    /// Starts listening for destroyed contents and shows its icons.
    void Initialize() override;
    /// Stops listening and leaves its cells.
    void OnKill() override;

    void OnSetupByContentInfo(Slot& slot, SlotContent& info) override;
    /// Computes `hitterSlots`.
    void OnSetup(Slot& slot) override;

    /// Takes a copy of the level's data: the shell changes its amount as it empties. A negative
    /// amount reads as 0.
    void SetBlockData(const BlockDataBigObject& data);
    /// For a two-kind shell: the amount times the number of drop types (saturating), and the
    /// one authored icon copied to show each item (at most `kMaxIcons`), alternating the kinds.
    void SetupWrTBlockData();
    /// Shows the first `itemAmount` icons and hides the rest.
    void ResetItemIcons();

    /// Plays "Hit"; a direct-collectible shell counts one item, the others drop one.
    int Hit(const HitContext* hitContext) override;
    /// Drops one item onto a random plain chip's cell, flying from `emitter` with a `nodeEffect`.
    void EditPearl();
    /// The removal: 0.5 s, then the flight to the goal counter and the shell goes. Stays when
    /// items are left, no goal collects it, or the goal has no flight or counter to aim at.
    engine::Routine Destroying();
    /// The collection goals of `reference`'s short name, else of `reference2`'s.
    std::vector<BoardSession::CollectionGoal> GetGoals() const;

    /// The names of the active icons, in order. Valid for the current call.
    std::vector<std::string> ActiveIconNames() const;

    void Serialize(pugi::xml_node& element) const override;
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;

    /// Installs the core kit's test for shells, so `EqualContent` and `GetAllShell` see them.
    static void InstallShellHook();

private:
    void OnContentDestroyed(ISlotContent& content);
    /// The anchor cell; null once it left the board.
    Slot* Anchor() const;
    /// Puts a new chip of `kind` into `cell`, through a flight from the emitter when the shell
    /// has one (a two-kind shell shows the kind on the flight's head).
    void Drop(const IChip& kind, Slot& cell);
    /// Detaches and kills the shell.
    void Leave();

    engine::EventToken destroyListener = engine::kNoEventToken;
};
