/*
 * Turns layer names into bit masks through the layer table and forwards name and number lookups to
 * it.
 */
#include "engine/runtime/LayerMask.h"

namespace engine {

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    int mask = 0;
    for (std::string_view name : layerNames) {
        const int layer = NameToLayer(name);
        // Unknown names come back as -1 and add no bit. "UI" is layer 5 and adds 1 << 5 = 32.
        if (layer >= 0 && layer < 32)
            mask |= static_cast<int>(1u << static_cast<unsigned>(layer));
    }
    return mask;
}

int LayerMask::GetMask(const std::vector<std::string>& layerNames) {
    int mask = 0;
    for (const std::string& name : layerNames)
        mask |= GetMask({std::string_view(name)});
    return mask;
}

int LayerMask::NameToLayer(std::string_view layerName) { return Layers::NameToLayer(layerName); }

std::string LayerMask::LayerToName(int layer) { return Layers::LayerToName(layer); }

} // namespace engine
