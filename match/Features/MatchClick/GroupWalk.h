#pragma once

#include "engine/runtime/Object.h"

#include "board/ItemColor.h"
#include "core/Assistants/GameCore/int2.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

class ISlotContent;
class Slot;

/// The connected groups of a board, as the tap rule walks them: from a coloured cell, each of
/// its straight neighbours in its neighbour-table order that is active, not yet in the group and
/// of a matching colour is followed, each before the next (a pre-order depth-first walk, kept on
/// an explicit stack, so that a board of one colour cannot run out of call stack).
///
/// One search reads each cell once: its content's colour, whether it is active and its straight
/// links. When the board's cells fill most of their bounding box, all of them are read into a
/// flat table at their positions before the first walk, in the board table's order, so the
/// cells' memory is read in the order it was made and the walks then run on the table alone.
/// Cells the table cannot hold (outside the box, at a place another cell holds, or on a sparse
/// board) are read when a walk first meets them. Only valid while the board does not change: a
/// search lasts one call.
class GroupWalk {
public:
    GroupWalk();
    /// Hands the search's buffers back for the next search.
    ~GroupWalk();
    GroupWalk(const GroupWalk&) = delete;
    GroupWalk& operator=(const GroupWalk&) = delete;

    /// The group of `slot` appended to `list`; the cells already in `list` are not added again.
    /// `list` unchanged when `slot` is null or its content has no colour. Valid for the call.
    std::vector<Slot*> Group(std::vector<Slot*> list, Slot* slot);
    /// Whether the cell's content has a colour and no group of this search has taken it.
    bool Open(Slot* cell);
    /// Marks the cells as taken by a group.
    void Take(const std::vector<Slot*>& cells);

private:
    using int2 = Tavrik::GameCore::int2;

    struct Node {
        Slot* cell = nullptr;
        std::uint64_t key = 0; // the cell's handle; 0: a free place of the table
        int2 position;
        std::array<engine::ObjectHandle, 4> near; // straight links in table order
        std::array<std::uint8_t, 4> side{};       // the side of each link, as `Side`
        std::uint32_t walk = 0;                   // the last walk that reached the cell; 0: none
        ItemColor color = ItemColor::Unknown;
        std::uint8_t nearCount = 0;
        bool colored = false;
        bool active = false;
        bool taken = false;
    };
    struct Frame {
        std::uint32_t node;
        std::uint32_t next; // the next link of the node to follow
    };
    struct Entry {
        Slot* cell;
        std::uint64_t key;
    };
    struct TypeCast {
        const std::type_info* type;
        bool colored;
        std::ptrdiff_t offset;
    };

    static std::uint64_t Key(engine::ObjectHandle handle);
    /// The node of a live cell, read when it is met first. Indices stay valid; references to
    /// nodes do not outlast the next call.
    std::uint32_t IndexOf(Slot* cell);
    /// The same with the cell's key known (from the handle that led to it), which spares
    /// reading the cell's first line.
    std::uint32_t IndexOf(Slot* cell, std::uint64_t key);
    /// The node a link leads to; `kNone` when the linked cell is gone.
    std::uint32_t Follow(std::uint32_t from, std::size_t link);
    /// The grid place of a position; `kNone` outside the grid.
    std::uint32_t Place(const int2& at) const;
    void Read(Node& node, Slot* cell, std::uint64_t key);
    /// Asks for the memory `Read` will use of a cell, without waiting for it.
    static void PrefetchCell(const Slot& cell);
    /// The same for the cell's content; the cell itself should be there by now.
    void PrefetchParts(const Slot& cell);
    /// Sizes the table to the box of the board's places, from `from` to `to`; false, and no
    /// table, when the cells fill less than a quarter of it.
    bool FitGrid(const int2& from, const int2& to);
    /// The colour of a live content; the cross cast to `IColored` is made once per dynamic type
    /// for the whole run (an object's parts lie at the same places in every object of its type).
    static bool ColorOf(const ISlotContent* content, ItemColor& color);
    /// One per dynamic type met since the start, in the order met.
    static std::vector<TypeCast>& Casts();
    /// The buffers a finished search left for the next one.
    struct Buffers {
        std::vector<Node> nodes;
        std::vector<Frame> stack;
        std::vector<Entry> order;
    };
    static Buffers& Spare();

    static constexpr std::uint32_t kNone = 0xFFFFFFFFU;

    std::vector<Node> nodes; // the grid's places row by row from `low`, then the other cells
    std::unordered_map<std::uint64_t, std::uint32_t> others; // cells outside the grid by key
    int2 low;
    int width = 0;
    int height = 0;
    std::uint32_t walks = 0;
    std::vector<Frame> stack;
    std::vector<Entry> order; // the board's live cells when the table is read up front
};
