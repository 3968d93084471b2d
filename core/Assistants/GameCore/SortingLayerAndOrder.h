#pragma once

namespace Tavrik::GameCore {

/// A sorting layer (by the engine's layer id) and an order in that layer, as settings of
/// components that place a renderer. Plain data; its data form is in
/// SortingLayerAndOrderCodec.h.
struct SortingLayerAndOrder {
    int layerID = 0; // engine::SortingLayers id; 0 is "Default"
    int order = 0;

    friend bool operator==(const SortingLayerAndOrder&, const SortingLayerAndOrder&) = default;
};

} // namespace Tavrik::GameCore
