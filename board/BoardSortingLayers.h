#pragma once

#include <array>
#include <string_view>

/// The sorting layers of the board, back to front, in front of "Default". They are
/// registered with the engine once, when the program starts, so templates can name them.
class BoardSortingLayers {
public:
    static constexpr std::string_view Field = "Field";     // cell background and cell-covering meshes
    static constexpr std::string_view Chips = "Chips";     // chips, blocks and modifiers
    static constexpr std::string_view Walls = "Walls";     // wall bars over the pieces
    static constexpr std::string_view Effects = "Effects"; // board effects
    static constexpr std::string_view UI = "UI";           // pieces lifted over the whole board

    static constexpr std::array<std::string_view, 5> all{Field, Chips, Walls, Effects, UI};

    /// Adds the layers that are missing (a layer already there keeps its place); safe to repeat.
    static void Register();
};
