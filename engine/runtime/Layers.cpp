/*
 * Keeps one table of layer names, filled with the built-in names on first use; lookups scan it,
 * and renames write to it once no other layer holds the name.
 */
#include "engine/runtime/Layers.h"

#include <array>

namespace engine {
namespace {

using Table = std::array<std::string, Layers::Count>;

Table DefaultNames() {
    Table t;
    t[Layers::Default] = "Default";
    t[Layers::TransparentFX] = "TransparentFX";
    t[Layers::IgnoreRaycast] = "Ignore Raycast";
    t[Layers::Water] = "Water";
    t[Layers::UI] = "UI";
    return t;
}

Table& Names() {
    static Table names = DefaultNames();
    return names;
}

} // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold an empty string, so with the built-in names an empty name would
    // otherwise match layer 3.
    if (name.empty())
        return -1;
    const Table& t = Names();
    for (int i = 0; i < Count; ++i)
        if (t[static_cast<std::size_t>(i)] == name)
            return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= Count)
        return none;
    return Names()[static_cast<std::size_t>(layer)];
}

bool Layers::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= Count)
        return false;
    // An empty name gives -1 here, so several layers can be unnamed.
    const int owner = NameToLayer(name);
    if (owner >= 0 && owner != layer)
        return false;
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
    return true;
}

void Layers::ResetNames() { Names() = DefaultNames(); }

} // namespace engine
