#pragma once

#include "engine/runtime/Ref.h"

#include "board/ItemColor.h"
#include "board/Items/HitContext.h"
#include "board/Items/IAnimated.h"
#include "board/Items/SideMap.h"
#include "board/Items/WallCoord.h"
#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/GameCore/Side.h"
#include "core/Assistants/GameCore/area.h"
#include "core/Assistants/GameCore/int2.h"
#include "profile/Common/InsertionOrderedMap.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
} // namespace pugi

namespace engine {
class TypeInfo;
} // namespace engine

class ContentAnimator;
class BorderRenderer;
class IBlock;
class IChip;
class ISlotContent;
class ISlotModifier;
class SetSpriteColor;

/// One existing cell of the board: a scene object at its grid position holding at most one
/// block, at most one chip and any number of modifiers. It knows its eight neighbours, the
/// cells its chip falls into, the walls around it and whether it is in play.
///
/// The registries are static and hold weak handles: an entry of a destroyed cell reads null.
/// The board builder fills them and empties them again when the board is removed.
class Slot : public ILiveContent, public IAnimated {
    ENGINE_OBJECT(Slot, ILiveContent)

public:
    using int2 = Tavrik::GameCore::int2;
    using Side = Tavrik::GameCore::Side;
    using SlotMap = InsertionOrderedMap<int2, engine::Ref<Slot>>;

    /// Sets `slot` to itself and adds the falling side `Bottom`.
    Slot();
    /// Registration: finds the cell's animator; the cell's 2D box collider (when it has one)
    /// spans one cell spacing.
    void Initialize() override;

    static SlotMap all;       // every cell of the board, in the level file's order
    static SlotMap allActive; // the cells inside the session's active area
    /// Cells the player may touch; none means every cell, an empty list no cell.
    static std::optional<std::vector<int2>> interactive;

    // The fields a board search reads of every cell come first and together, links included,
    // so that reading one cell touches three or four memory lines in a row and nothing elsewhere.
    int2 position;
    engine::Ref<IBlock> blockRef; // the block, or null

private:
    engine::Ref<IChip> chipRef; // the chip, or null

public:
    bool isActiveSlot = false;
    bool isPressed = false;
    SideMap nearSlot; // neighbour per side; null where there is no cell or a wall cuts the link
    std::vector<engine::Ref<ISlotModifier>> modifiers;      // in the order they were attached
    SideMap nearSlotBackup;                                 // neighbours cut off by walls, kept to restore them
    InsertionOrderedMap<Side, WallCoord> wallsWithThisSlot; // walls on this cell's sides
    engine::Ref<BorderRenderer> borderRenderer;             // draws those walls; null without walls
    engine::Ref<Slot> slot;                                 // the cell itself
    SideMap falling;                                        // per falling side, the cell a chip falls into, or null
    bool gravity = true;                                    // chips leave this cell by gravity
    engine::Ref<SetSpriteColor> highlight;                  // the highlight painter (template data); may be null
    engine::Ref<ContentAnimator> animator;                  // the cell's clip player by name; null when it has none

    int x() const { return position.x; }
    int y() const { return position.y; }
    /// `nearSlot[side]`; null when absent.
    Slot* Item(Side side) const;

    // --- Queries ---

    /// The cell at a position; null when none.
    static Slot* HasSlot(const int2& at);
    static Slot* HasSlot(int atX, int atY) { return HasSlot(int2{atX, atY}); }
    static bool IsInteractive(const Slot& cell);
    /// The block (if any), the chip (if any), then each live modifier in list order. Valid for
    /// the current call.
    std::vector<ISlotContent*> Content() const;
    /// The honey over the cell (a glass whose short name is "Honey"); null when none.
    ISlotModifier* Honey() const;
    /// The topmost content: the honey, else the block, else the chip; null when empty.
    ISlotContent* GetCurrentContent() const;
    /// The registered type of the block when there is one, else of the honey, else of the chip;
    /// null when empty.
    const engine::TypeInfo* GetCurrentType() const;
    /// The block's colour when there is a block (`Unknown` when it has none), else the chip's.
    ItemColor color() const;
    bool CheckModifier(const std::function<bool(ISlotModifier&)>& condition) const;
    /// The first live modifier that satisfies `condition`; null when none.
    ISlotModifier* GetModifier(const std::function<bool(ISlotModifier&)>& condition) const;

    // --- Content links ---

    IChip* chip() const;
    /// Null clears the chip's back link and the field. A chip moves here from wherever it was,
    /// keeping its world position, and becomes a child of this cell.
    void SetChip(IChip* value);
    IBlock* block() const;
    /// A plain field: whoever sets it sets the block's back link.
    void SetBlock(IBlock* value);
    /// A chip becomes `chip`, a block `block`, a modifier is appended unless already there.
    void AttachContent(ISlotContent* item);
    void DetachContent(ISlotContent* item);

    // --- Hits ---

    /// One hit of the cell; returns its score. An inactive cell is not hit. Without honey a block
    /// takes the hit alone; otherwise each modifier, then the chip unless honey covers it. A bomb
    /// explosion also hits the block (once more, unscored) and removes the walls.
    int Hit(const HitContext* hitContext);
    /// Hits the cell, shows the score at the cell in its colour (nothing for 0) and returns it.
    int HitAndScore(const HitContext* hitContext = nullptr);

    // --- Input ---

    /// Once per press: forwards to the block, else to the chip.
    void OnPress();
    void OnUnpress();
    /// Repaints the block when it is coloured, else the chip; physical colours and `Unknown` only.
    void Repaint(ItemColor newColor);
    /// Paints `highlight` with the cell's colour when that is physical, and plays "Highlight".
    void Highlight();
    /// Plays "Unlight".
    void Unlight();
    /// Tints every colour painter under each content half grey; `UnDimColor` undoes it.
    void DimColor();
    void UnDimColor();
    /// "Highlight" and "Unlight".
    std::vector<std::string> GetAnimationNames() const override;

    // --- Board set-up ---

    /// Once per board, after every cell exists: neighbours, falling maps, active cells, the
    /// gravity strategy, and every cell interactive. Assigns, so a second run changes nothing.
    static void InitializeAll();
    /// Recomputes the targets of the falling sides this cell has.
    void CulculateFallingSlot();
    /// Recomputes every cell's falling map.
    static void CulculateAllFallingSlots();
    /// `allActive` and every cell's `isActiveSlot` from the session's active area.
    static void CalculateActiveSlots();
    /// Restores the links cut by this cell's walls and takes their bars off `borderRenderer`;
    /// unless `foreignCall`, the neighbours lose their walls too.
    void RemoveWalls(bool foreignCall);
    /// Hands the chip on along the falling map (a falling block with its chip); true when
    /// something was handed on.
    bool GravityReaction();
    /// Writes the cell for a saved session: "position", then one child per content (multi-cell
    /// pieces left out) named after its object and filled by the content.
    void Serialize(pugi::xml_node& element) const;
    /// Empties the registries (the board is being removed).
    static void ClearAll();

    static constexpr const char* kBackupNotFound = "Backup not found";

private:
    /// Hands a falling block (and the chip under it) to the cell it falls into; false when it
    /// is not centred enough, gravity is held or there is no such cell.
    bool HandBlockOn(IBlock& fallingBlock);
    void CulculateFallingSlot(const Tavrik::GameCore::area& levelArea);
    /// The first cell beyond a hole along `side`, walking only through the level's area.
    Slot* FirstCellBeyond(Side side, const Tavrik::GameCore::area& levelArea) const;
    /// The whole area of the session's level, deep part included; no cells without a level.
    static Tavrik::GameCore::area LevelArea();
};
