/*
 * Keeps the back-to-front list of layers and a table from id to position, both in one static
 * state. A registration puts a new layer at either end of the list, takes the next id and rebuilds
 * the table. Ids therefore stay fixed while positions shift, and a draw order has to come from
 * `ValueOf`, not from the id.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>

namespace engine {
namespace {

struct Layer {
    std::string name;
    int id;
};

struct LayerState {
    std::vector<Layer> order{{"Default", SortingLayers::DefaultId}}; // back to front
    std::vector<int> valueById{0};                                   // id -> position; -1 unused
    int nextId = 1;
};

LayerState& L() {
    static LayerState state;
    return state;
}

// Rebuilds the whole table, since an insertion at the back moves every other layer: with id 1 put
// behind Default, `valueById` becomes {1, 0}.
void Reindex() {
    LayerState& l = L();
    std::fill(l.valueById.begin(), l.valueById.end(), -1);
    for (std::size_t i = 0; i < l.order.size(); ++i)
        l.valueById[static_cast<std::size_t>(l.order[i].id)] = static_cast<int>(i);
}

int Insert(std::string_view name, bool back) {
    if (name.empty())
        return -1;
    // A known name returns here, so AddBack does not move a layer that Add has placed.
    if (const int existing = SortingLayers::IdOf(name); existing >= 0)
        return existing;
    LayerState& l = L();
    const int id = l.nextId++;
    Layer layer{std::string(name), id};
    if (back)
        l.order.insert(l.order.begin(), std::move(layer));
    else
        l.order.push_back(std::move(layer));
    // Gives the new id its slot; Reindex writes at that index.
    l.valueById.push_back(-1);
    Reindex();
    return id;
}

} // namespace

int SortingLayers::Add(std::string_view name) { return Insert(name, false); }

int SortingLayers::AddBack(std::string_view name) { return Insert(name, true); }

int SortingLayers::IdOf(std::string_view name) {
    for (const Layer& layer : L().order)
        if (layer.name == name)
            return layer.id;
    return -1;
}

const std::string& SortingLayers::NameOf(int id) {
    static const std::string none;
    for (const Layer& layer : L().order)
        if (layer.id == id)
            return layer.name;
    return none;
}

int SortingLayers::ValueOf(int id) {
    const LayerState& l = L();
    // Falls back to Default's current position, which is 1 once a layer lies behind it.
    if (id < 0 || static_cast<std::size_t>(id) >= l.valueById.size() || l.valueById[static_cast<std::size_t>(id)] < 0)
        return l.valueById[0];
    return l.valueById[static_cast<std::size_t>(id)];
}

bool SortingLayers::IsValid(int id) {
    const LayerState& l = L();
    return id >= 0 && static_cast<std::size_t>(id) < l.valueById.size() &&
           l.valueById[static_cast<std::size_t>(id)] >= 0;
}

std::vector<std::string> SortingLayers::Names() {
    std::vector<std::string> out;
    for (const Layer& layer : L().order)
        out.push_back(layer.name);
    return out;
}

void SortingLayers::Reset() { L() = LayerState{}; }

} // namespace engine
