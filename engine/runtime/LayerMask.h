#pragma once

#include "engine/runtime/Layers.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

/// A set of layers as a bit mask (bit n = layer n), convertible to and from int as in the
/// original engine. Layer names come from the project's layer table.
class LayerMask {
public:
    static constexpr int IgnoreRaycastLayer = Layers::IgnoreRaycast;
    static constexpr int AllLayers = ~0;
    /// Every layer but "Ignore Raycast": what ray casts and point queries test by default.
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);

    constexpr LayerMask() = default;
    constexpr LayerMask(int mask) : value(mask) {} // implicit, as the original's
    constexpr operator int() const { return value; }

    /// True when `layer` (0..31) is in the mask; false for any other number.
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (static_cast<unsigned>(value) >> static_cast<unsigned>(layer) & 1u) != 0;
    }

    /// The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> layerNames);
    static int GetMask(const std::vector<std::string>& layerNames);
    template <class... Names>
    static int GetMask(const Names&... layerNames) {
        static_assert((std::is_convertible_v<const Names&, std::string_view> && ...), "layer names are strings");
        return GetMask({std::string_view(layerNames)...});
    }

    /// The layer number of a name; -1 when no layer has it.
    static int NameToLayer(std::string_view layerName);
    /// The name of a layer; "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);

    int value = 0;
};

} // namespace engine
