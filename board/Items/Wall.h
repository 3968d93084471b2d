#pragma once

#include "board/Items/ILevelExtension.h"
#include "board/Items/WallCoord.h"
#include "core/Assistants/GameCore/Side.h"
#include "core/Assistants/GameCore/int2.h"

#include <unordered_set>
#include <vector>

/// Walls between straight neighbours. A cell's entry "v" is a wall on its left side, "h" one on
/// its bottom side, so each wall is seen the same from both cells.
class Wall : public ILevelExtension {
    ENGINE_OBJECT(Wall, ILevelExtension)

public:
    using Coord = WallCoord;
    using Cells = std::unordered_set<Tavrik::GameCore::int2>;

    static constexpr const char* vertKey = "v";
    static constexpr const char* horizKey = "h";

    Wall() = default;

    std::vector<Tavrik::GameCore::int2> verticalBorders;   // key cells of the walls drawn upright
    std::vector<Tavrik::GameCore::int2> horizontalBorders; // key cells of the walls drawn level

    /// The key of the wall between `coord` and its neighbour on a straight `side`; not `exist`
    /// for a slanted side or a neighbour that is not a cell of the level.
    static Coord GetCoord(const Tavrik::GameCore::int2& coord, Tavrik::GameCore::Side side, const Cells& slots);
    /// Whether the entry holds a wall between `coord` and its neighbour on `side`.
    static bool IsWall(const Tavrik::GameCore::int2& coord, Tavrik::GameCore::Side side, const Cells& slots,
                       LevelExtensionInfo& entry);

    /// Cuts the neighbour links across every wall (keeping them to restore), recomputes the
    /// falling maps and draws the bars with the object's `BorderRenderer` (when it has one),
    /// which each walled cell keeps. A link already cut by another wall keeps its first backup.
    void Setup(LevelExtensionInfo& entry) override;
};
