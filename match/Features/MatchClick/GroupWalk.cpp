#include "match/Features/MatchClick/GroupWalk.h"

#include "engine/runtime/Ref.h"

#include "board/Items/IColored.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/Utils.h"

#include <algorithm>

using Tavrik::GameCore::Side;
using Tavrik::GameCore::Utils;

namespace {

// Per side of the eight directions: whether it is straight, and the step to the cell it points to.
struct SideStep {
    bool straight = false;
    Tavrik::GameCore::int2 step;
};

const std::array<SideStep, 8>& Steps() {
    static const std::array<SideStep, 8> steps = [] {
        std::array<SideStep, 8> made{};
        for (const Side each : Utils::allSides)
            if (const int at = static_cast<int>(each); at >= 0 && at < 8)
                made[static_cast<std::size_t>(at)] = {Utils::IsStraight(each), Utils::ToInt2(each)};
        return made;
    }();
    return steps;
}

} // namespace

GroupWalk::Buffers& GroupWalk::Spare() {
    // The board lives on the game's one thread; so do its searches.
    static Buffers spare;
    return spare;
}

std::vector<GroupWalk::TypeCast>& GroupWalk::Casts() {
    static std::vector<TypeCast> casts;
    return casts;
}

GroupWalk::GroupWalk() {
    // The buffers of the last search, emptied, when no other search holds them: the large
    // board's table alone is more than a megabyte.
    Buffers& spare = Spare();
    nodes.swap(spare.nodes);
    stack.swap(spare.stack);
    order.swap(spare.order);
    nodes.clear();
    stack.clear();
    order.clear();
    // One pass over the board's table gives the box of its places and its live cells in the
    // order they were made.
    if (Slot::all.empty())
        return;
    order.reserve(Slot::all.size());
    int2 from = Slot::all.begin()->first;
    int2 to = from;
    for (const auto& [at, ref] : Slot::all) {
        from = {std::min(from.x, at.x), std::min(from.y, at.y)};
        to = {std::max(to.x, at.x), std::max(to.y, at.y)};
        if (Slot* cell = ref.Get())
            order.push_back({cell, Key(ref.GetHandle())});
    }
    if (!FitGrid(from, to)) {
        order.clear();
        return;
    }
    // Every cell read up front, in the order the board was made. Reading one cell waits on
    // memory a few times in a row (the cell, then its links and its content, then the content's
    // colour), so the cells some places ahead are asked for early: their waits overlap.
    constexpr std::size_t kAhead = 12;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i + 2 * kAhead < order.size())
            PrefetchCell(*order[i + 2 * kAhead].cell);
        if (i + kAhead < order.size())
            PrefetchParts(*order[i + kAhead].cell);
        IndexOf(order[i].cell, order[i].key);
    }
}

GroupWalk::~GroupWalk() {
    Buffers& spare = Spare();
    if (nodes.capacity() > spare.nodes.capacity())
        nodes.swap(spare.nodes);
    if (stack.capacity() > spare.stack.capacity())
        stack.swap(spare.stack);
    if (order.capacity() > spare.order.capacity())
        order.swap(spare.order);
}

void GroupWalk::PrefetchCell(const Slot& cell) {
    // The fields `Read` and `GetCurrentContent` use lie together at the start of a cell's own
    // fields, from the position, through the links, to the modifiers: three or four lines,
    // depending on where the cell starts.
    const char* from = reinterpret_cast<const char*>(&cell.position);
    const char* to = reinterpret_cast<const char*>(&cell.modifiers + 1);
    for (const char* at = from; at < to; at += 64)
        __builtin_prefetch(at);
    __builtin_prefetch(to - 1);
}

void GroupWalk::PrefetchParts(const Slot& cell) {
    if (const ISlotContent* content = cell.GetCurrentContent()) {
        // Contents of one kind have their coloured part at the same place: the last one read
        // tells where it is in this one, most likely.
        // A hint to the processor only: a wrong guess reads nothing, so it is made on numbers.
        const auto at = reinterpret_cast<std::uintptr_t>(content);
        __builtin_prefetch(content);
        if (const std::vector<TypeCast>& casts = Casts(); !casts.empty())
            __builtin_prefetch(reinterpret_cast<const void*>(at + static_cast<std::uintptr_t>(casts.back().offset)));
    }
}

std::uint64_t GroupWalk::Key(engine::ObjectHandle handle) {
    return static_cast<std::uint64_t>(handle.generation) << 32 | handle.index;
}

std::uint32_t GroupWalk::Place(const int2& at) const {
    const int x = at.x - low.x;
    const int y = at.y - low.y;
    if (x < 0 || y < 0 || x >= width || y >= height)
        return kNone;
    return static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(width) + static_cast<std::uint32_t>(x);
}

bool GroupWalk::FitGrid(const int2& from, const int2& to) {
    const std::int64_t across = std::int64_t{to.x} - from.x + 1;
    const std::int64_t down = std::int64_t{to.y} - from.y + 1;
    // Only where the cells fill at least a quarter of their box.
    if (across * down > 4 * static_cast<std::int64_t>(Slot::all.size()) + 64)
        return false;
    low = from;
    width = static_cast<int>(across);
    height = static_cast<int>(down);
    nodes.assign(static_cast<std::size_t>(across * down), Node{});
    return true;
}

std::uint32_t GroupWalk::IndexOf(Slot* cell) { return IndexOf(cell, Key(cell->GetHandle())); }

std::uint32_t GroupWalk::IndexOf(Slot* cell, std::uint64_t key) {
    const std::uint32_t place = Place(cell->position);
    if (place != kNone && (nodes[place].key == key || nodes[place].key == 0)) {
        if (nodes[place].key == 0)
            Read(nodes[place], cell, key);
        return place;
    }
    if (const auto known = others.find(key); known != others.end())
        return known->second;
    const auto index = static_cast<std::uint32_t>(nodes.size());
    others.emplace(key, index);
    Read(nodes.emplace_back(), cell, key);
    return index;
}

void GroupWalk::Read(Node& node, Slot* cell, std::uint64_t key) {
    node.cell = cell;
    node.key = key;
    node.position = cell->position;
    node.active = cell->isActiveSlot;
    node.colored = ColorOf(cell->GetCurrentContent(), node.color);
    // A side appears once in a table, so at most the four straight ones are listed.
    node.nearCount = 0;
    for (const auto& [side, link] : cell->nearSlot) {
        const int at = static_cast<int>(side);
        if (at < 0 || at >= 8 || !Steps()[static_cast<std::size_t>(at)].straight || node.nearCount >= node.near.size())
            continue;
        node.near[node.nearCount] = link.GetHandle();
        node.side[node.nearCount] = static_cast<std::uint8_t>(at);
        ++node.nearCount;
    }
}

std::uint32_t GroupWalk::Follow(std::uint32_t from, std::size_t link) {
    const Node& node = nodes[from];
    const engine::ObjectHandle handle = node.near[link];
    // Most links point to the place their side names: the table answers without the cell.
    const int2 step = Steps()[node.side[link]].step;
    const std::uint32_t guess = Place({node.position.x + step.x, node.position.y + step.y});
    if (const std::uint64_t key = Key(handle); key != 0 && guess != kNone && nodes[guess].key == key)
        return guess;
    Slot* cell = engine::Ref<Slot>::FromHandle(handle).Get();
    return cell ? IndexOf(cell, Key(handle)) : kNone;
}

bool GroupWalk::ColorOf(const ISlotContent* content, ItemColor& color) {
    if (!content)
        return false;
    // Every finished object of one dynamic type has its parts at the same places: the cast is
    // kept as the offset of the coloured part, for every later search too. Searches read
    // contents that are built and not being destroyed.
    std::vector<TypeCast>& casts = Casts();
    const std::type_info& type = typeid(*content);
    const TypeCast* cast = nullptr;
    for (const TypeCast& known : casts)
        if (known.type == &type)
            cast = &known;
    if (!cast) {
        const IColored* colored = content->colored();
        casts.push_back(
            {&type, colored != nullptr,
             colored ? reinterpret_cast<const char*>(colored) - reinterpret_cast<const char*>(content) : 0});
        cast = &casts.back();
    }
    if (!cast->colored)
        return false;
    color = reinterpret_cast<const IColored*>(reinterpret_cast<const char*>(content) + cast->offset)->color();
    return true;
}

bool GroupWalk::Open(Slot* cell) {
    const Node& node = nodes[IndexOf(cell)];
    return node.colored && !node.taken;
}

void GroupWalk::Take(const std::vector<Slot*>& cells) {
    for (Slot* cell : cells)
        if (cell)
            nodes[IndexOf(cell)].taken = true;
}

std::vector<Slot*> GroupWalk::Group(std::vector<Slot*> list, Slot* slot) {
    if (!slot)
        return list;
    const std::uint32_t start = IndexOf(slot);
    if (!nodes[start].colored)
        return list;
    const std::uint32_t walk = ++walks;
    for (Slot* listed : list)
        if (listed)
            nodes[IndexOf(listed)].walk = walk;
    stack.clear();
    auto enter = [&](std::uint32_t index) {
        Node& node = nodes[index];
        list.push_back(node.cell);
        node.walk = walk;
        stack.push_back({index, 0});
    };
    enter(start);
    while (!stack.empty()) {
        const std::uint32_t at = stack.back().node;
        std::uint32_t found = kNone;
        // `Follow` may read a new cell into the table: nodes are reached by index each time.
        while (found == kNone && stack.back().next < nodes[at].nearCount) {
            const std::uint32_t near = Follow(at, stack.back().next++);
            if (near == kNone)
                continue;
            const Node& other = nodes[near];
            if (other.walk == walk || !other.active || !other.colored)
                continue;
            if (ItemColorUtils::IsMatchWith(other.color, nodes[at].color))
                found = near;
        }
        if (found != kNone)
            enter(found);
        else
            stack.pop_back();
    }
    return list;
}
